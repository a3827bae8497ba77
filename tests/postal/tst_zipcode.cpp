#include "postal/PostalCodes.h"
#include "postal/uZipcode.h"
#include "postal/uZipcodeInput.h"
#include "store/CreateDB.h"
#include "support/RegisterWindow.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetModal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

namespace {
QVariantMap row(const QString &zipcode, const QString &dong, const QString &gugun = "강남구")
{
    return {{"Zipcode", zipcode}, {"Sido", "서울"}, {"Gugun", gugun}, {"Dong", dong}};
}
} // namespace

class TstZipcode : public QObject, RegisterWindow<TFrmZipcode, TFrmZipcodeInput> {
    Q_OBJECT

    QTableView *grid() { return child<QTableView>(*window, "DBGridEh"); }
    void key(int k)
    {
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key(k));
    }
    QString currentDong()
    {
        const int row = grid()->currentIndex().row();
        return grid()->model()->index(row, 4).data().toString();
    }
    // The grid's captions in their visual order, hidden columns left out.
    QStringList captions()
    {
        QStringList shown;
        auto *header = grid()->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (!header->isSectionHidden(c))
                shown << grid()->model()->headerData(c, Qt::Horizontal).toString();
        }
        return shown;
    }

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { closeAll(); }

    void addsARowThroughTheEntryFormAndCancelAddsNone()
    {
        open([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("우편번호 수정"));
            const QStringList typed = {"서울", "강남구", "역삼동", "", "1~100", "", "", "135-080"};
            for (int i = 0; i < typed.size(); ++i) {
                auto *box = child<QLineEdit>(d, QString("DBEdit%1").arg(i + 1).toLatin1().constData());
                QVERIFY(box->hasFocus()); // Enter took the caret from box to box
                typeInto(box, typed[i]);
                QTest::keyClick(box, Qt::Key_Return);
                QVERIFY(d.isVisible());
            }
            // The arrows walk back and forth.
            auto *zipcode = child<QLineEdit>(d, "DBEdit8");
            zipcode->setFocus();
            QTest::keyClick(zipcode, Qt::Key_Up);
            QVERIFY(child<QLineEdit>(d, "DBEdit7")->hasFocus());
            QTest::keyClick(child<QLineEdit>(d, "DBEdit7"), Qt::Key_Down);
            QVERIFY(zipcode->hasFocus());
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        QCOMPARE(window->windowTitle(), QString("우편번호 "));
        QCOMPARE(captions(), QStringList({"우편번호", "시도", "시군구", "읍면동", "리", "도서", "번지", "대량"}));
        QTest::mouseClick(child<QToolButton>(*window, "btnInput"), Qt::LeftButton);
        QCOMPARE(
            scalar("SELECT Zipcode || '|' || Sido || '|' || Gugun || '|' || Dong || '|' || Ri || '|' || Bunji "
                   "FROM Zipcode")
                .toString(),
            QString("135-080|서울|강남구|역삼동||1~100"));
        QCOMPARE(grid()->model()->rowCount(), 1);

        installModalHook([](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            typeInto(child<QLineEdit>(d, "DBEdit3"), "버려질동");
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        key(Qt::Key_Insert);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Zipcode").toInt(), 1);
    }

    void editsTheSelectedRowWithEnter()
    {
        const qint64 num = SavePostalCode(Store(), 0, row("135-080", "역삼동"));
        open([](QDialog &d) {
            auto *dong = child<QLineEdit>(d, "DBEdit3");
            QCOMPARE(dong->text(), QString("역삼동"));
            QCOMPARE(child<QLineEdit>(d, "DBEdit8")->text(), QString("135-080"));
            dong->clear();
            typeInto(dong, "역삼1동");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        key(Qt::Key_Return);
        QCOMPARE(scalar("SELECT Dong FROM Zipcode WHERE Num = ?", {num}).toString(), QString("역삼1동"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Zipcode").toInt(), 1);
    }

    void deleteAsksAndNoKeepsTheRow()
    {
        SavePostalCode(Store(), 0, row("135-080", "역삼동"));
        SavePostalCode(Store(), 0, row("100-011", "명동1가", "중구"));
        open();
        store->prompter.answers << false;
        key(Qt::Key_Delete);
        QCOMPARE(store->prompter.shown.last(), QString("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Zipcode").toInt(), 2);
        store->prompter.answers << true;
        QTest::mouseClick(child<QToolButton>(*window, "btnDelete"), Qt::LeftButton);
        QCOMPARE(scalar("SELECT Dong FROM Zipcode").toString(), QString("명동1가"));
        QCOMPARE(currentDong(), QString("명동1가"));
        store->prompter.answers << true;
        key(Qt::Key_Delete);
        // Nothing to delete or edit in an empty directory: no question (the
        // prompter fails on an unscripted one), no form.
        const qsizetype shown = store->prompter.shown.size();
        key(Qt::Key_Delete);
        key(Qt::Key_Return);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Zipcode").toInt(), 0);
        QCOMPARE(store->prompter.shown.size(), shown);
    }

    void searchMovesToTheNearestTownInTownOrder_data()
    {
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("dong");
        QTest::newRow("first at or after") << QVariant("역삼") << "역삼1동";
        QTest::newRow("exact") << QVariant("명동1가") << "명동1가";
        QTest::newRow("after every town") << QVariant("힣") << "회현동";
        QTest::newRow("cancel stays") << QVariant() << "회현동";
    }
    void searchMovesToTheNearestTownInTownOrder()
    {
        QFETCH(QVariant, typed);
        QFETCH(QString, dong);
        for (const char *d : {"회현동", "역삼1동", "명동1가", "역삼2동", "가락동"})
            SavePostalCode(Store(), 0, row("100-000", d));
        open();
        QCOMPARE(currentDong(), QString("회현동")); // entry order until a search
        store->prompter.answers << typed;
        key(Qt::Key_Space);
        QCOMPARE(store->prompter.shown.last(), QString("읍면동을 입력하세요"));
        QCOMPARE(currentDong(), dong);
        if (typed.isValid()) {
            QStringList order;
            for (int r = 0; r < grid()->model()->rowCount(); ++r)
                order << grid()->model()->index(r, 4).data().toString();
            QCOMPARE(order, QStringList({"가락동", "명동1가", "역삼1동", "역삼2동", "회현동"}));
        }
    }

    void escapeCloses()
    {
        open();
        key(Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void textIsCutToTheFieldSize()
    {
        const qint64 num = SavePostalCode(Store(), 0, {{"Sido", "서울특별시"}, {"Zipcode", "135-080-99"}});
        const QVariantMap stored = LoadPostalCode(Store(), num);
        QCOMPARE(stored["Sido"].toString(), QString("서울"));
        QCOMPARE(stored["Zipcode"].toString(), QString("135-080"));
    }
};

QTEST_MAIN(TstZipcode)
#include "tst_zipcode.moc"
