#include "sms/SavedMessages.h"
#include "sms/SmsRecipients.h"
#include "sms/SmsText.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/Cp949.h"

#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <iconv.h>

using namespace kivotra;
using namespace kivotra::test;

// What the SMS windows do with texts, recipients and saved messages, without
// a window.
class TstSmsText : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // Builds a row by hand, without the filtering and trimming of ReadSmsRecipients. The phone
    // must have two dashes to fill its three parts: "010-1111-2222" gives 010, 1111 and 2222.
    static SmsRecipient recipient(const QString &name, const QString &phone, bool ticked = true)
    {
        SmsRecipient r;
        r.Name = name;
        r.Mobile = {phone.section('-', 0, 0), phone.section('-', 1, 1), phone.section('-', 2, 2)};
        r.Ticked = ticked;
        return r;
    }

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void typedTextKeepsWithinNinetyBytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QString(88, 'a') + "가" << QString(88, 'a') + "가"
                              << "" << false;
        // 89 bytes and a syllable: the syllable does not fit whole, so it goes.
        QTest::newRow("no half syllable") << QString(89, 'a') + "가" << QString(89, 'a') << "" << true;
        QTest::newRow("emoji refused") << "안녕😀하세요😀"
                                       << "안녕하세요"
                                       << "😀" << false;
        QTest::newRow("outside 949") << "a\u0E01b"
                                     << "ab"
                                     << "\u0E01" << false;
        QTest::newRow("outside the standard table") << "a\u0080b\uE000\uE0BB\uE000\uF8F7"
                                                    << "ab"
                                                    << "\u0080\uE000\uE0BB\uF8F7" << false;
    }

    // Whatever the message box keeps, the SMS library can read: it converts
    // the code page 949 bytes with the system's standard table.
    void everyKeptCharacterReachesTheLibrary()
    {
        iconv_t cd = iconv_open("UTF-8", "CP949");
        QVERIFY(cd != iconv_t(-1));
        QString refusedByLibrary;
        for (char32_t cp = 1; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000)
                continue;
            const QString one = QString::fromUcs4(&cp, 1);
            if (CheckTypedSmsText(one).Text != one)
                continue;
            QByteArray bytes = toCp949(one);
            char out[16];
            char *src = bytes.data(), *dst = out;
            size_t srcLeft = size_t(bytes.size()), dstLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) && refusedByLibrary.size() < 10)
                refusedByLibrary += one;
        }
        iconv_close(cd);
        QCOMPARE(refusedByLibrary, QString());
    }
    void typedTextKeepsWithinNinetyBytes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, refused);
        QFETCH(bool, cut);
        const TypedSmsText t = CheckTypedSmsText(typed);
        QCOMPARE(t.Text, kept);
        QCOMPARE(t.Refused, refused);
        QCOMPARE(t.Cut, cut);
        QCOMPARE(SmsLengthText(t.Text), QStringLiteral("%1/90").arg(toCp949(t.Text).size()));
    }

    void placeholdersAndDates()
    {
        // A placeholder is replaced wherever it occurs, here the name twice. An empty value leaves
        // nothing in its place, hence the two blanks in a row.
        QCOMPARE(PersonaliseSms("{{성명}}님 {{생일}} {{기념}} {{성명}}", "홍길동", "03월05일", ""),
                 QStringLiteral("홍길동님 03월05일  홍길동"));
        QCOMPARE(SmsMonthDay("2024-03-05"), QStringLiteral("03월05일"));
        // Only a date with two-digit month and day is accepted; a short one, an empty input mask
        // and an empty text give an empty string.
        QCOMPARE(SmsMonthDay("2024-3-5"), QString());
        QCOMPARE(SmsMonthDay("    -  -  "), QString());
        QCOMPARE(SmsMonthDay(""), QString());
    }

    void reservationComesFromOneMoment()
    {
        // Ten minutes before the new year the suggestion crosses midnight. Date and time must come
        // from the same moment: 00:18 paired with 31 December would lie almost a day in the past.
        const QDateTime late(QDate(2024, 12, 31), QTime(23, 50));
        const QDateTime at = SuggestedSmsReservation(late);
        QCOMPARE(at.date(), QDate(2025, 1, 1));
        QCOMPARE(at.toString("hh:mm"), QStringLiteral("00:18"));
        const auto r = SmsReservationOf(at.date(), at.toString("hh:mm"));
        QVERIFY(r);
        QCOMPARE(r->Date, QStringLiteral("20250101"));
        QCOMPARE(r->Time, QStringLiteral("001800"));
        // An unfinished input mask, an hour and a minute just out of range, no text, and a time
        // without its colon.
        for (const char *bad : {"2_:__", "24:00", "12:60", "", "1230"})
            QVERIFY2(!SmsReservationOf(QDate(2024, 1, 1), QString::fromLatin1(bad)), bad);
        // A good time does not make up for an invalid date.
        QVERIFY(!SmsReservationOf(QDate(), "12:00"));
    }

    void recipientsFromAResultSet()
    {
        const auto add = [](const char *gono, const QString &name, const QString &dm, const QString &hp,
                            const QString &birthday) {
            Transaction t(Store());
            InsertRecord(Store(), "Gomast",
                         {{"Gono", gono},
                          {"gName", name},
                          {"Dmyn", dm},
                          {"HP", hp},
                          {"YbirthDay", birthday},
                          {"YMarryDay", "2024-11-02"}});
            t.commit();
        };
        add("00001", "  홍길동 ", "허용", "010-1234-5678", "2024-03-05");
        // Row 2 is dropped for its Dmyn value, row 4 for a phone number that is not complete; the
        // other two are kept in spite of their poor fields.
        add("00002", "김거부", "거부", "010-2222-3333", "");
        add("00003", "", "허용", "0130-123-4567", "bad");
        add("00004", "번호없음", "허용", "02-12", "");
        QSqlQuery q(Store());
        QVERIFY(q.exec("SELECT Dmyn, gName, YbirthDay, YMarryDay, HP FROM Gomast ORDER BY Gono"));
        QList<int> progress;
        const std::vector<SmsRecipient> rows = ReadSmsRecipients(q, [&](int n) { progress << n; });
        // Progress counts the rows read, not the rows kept: four calls for two recipients.
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].Name, QStringLiteral("홍길동"));
        QCOMPARE(rows[0].Mobile, (std::array<QString, 3>{"010", "1234", "5678"}));
        QCOMPARE(rows[0].Birthday, QStringLiteral("03월05일"));
        QCOMPARE(rows[0].Anniversary, QStringLiteral("11월02일"));
        QCOMPARE(rows[0].Result, QStringLiteral("준비"));
        QVERIFY(rows[0].Ticked);
        // An empty name is replaced by a general word for a customer, so that a greeting with the
        // name placeholder still reads well.
        QCOMPARE(rows[1].Name, QStringLiteral("고객"));
        // The four-digit prefix stays whole: "013" would be another number.
        QCOMPARE(rows[1].Mobile, (std::array<QString, 3>{"0130", "123", "4567"}));
        // A birthday that cannot be read leaves the field empty and does not cost the row its
        // place.
        QCOMPARE(rows[1].Birthday, QString());
    }

    void sendListSkipsUntickedAndDuplicates()
    {
        // Row 1 is unticked and row 2 repeats the number of row 0, which leaves rows 0 and 3 to be
        // sent.
        std::vector<SmsRecipient> rows = {
            recipient("가", "010-1111-2222"), recipient("나", "010-3333-4444", false),
            recipient("다", "010-1111-2222"), recipient("열두바이트이름", "0130-555-6666")};
        const SmsSendList list = BuildSmsSendList(rows, "{{성명}}님");
        QVERIFY(!list.TooLongRow);
        QCOMPARE(int(list.Items.size()), 2);
        QCOMPARE(list.Items[0].Row, 0);
        QCOMPARE(list.Items[0].Message, QStringLiteral("가님"));
        QCOMPARE(list.Items[0].Phone, QStringLiteral("01011112222"));
        QCOMPARE(list.Duplicates, std::vector<int>{2});
        // Row is the index in the recipients, not in the send list: the second item points at row
        // 3.
        QCOMPARE(list.Items[1].Row, 3);
        QCOMPARE(list.Items[1].Mobile[0], QStringLiteral("0130"));
        // The name has seven syllables, 14 bytes; five of them fill the 10.
        QCOMPARE(list.Items[1].CustName, QStringLiteral("열두바이트")); // cut to 10 bytes
    }

    void messageTooLongForARowStopsTheList()
    {
        // The placeholder takes 8 bytes as typed, 4 for the braces and 4 for two syllables. What
        // counts is the length once the name is in: 72 + 12 = 84 fits.
        const QString message = QString(72, 'a') + "{{성명}}"; // 80 bytes as typed
        std::vector<SmsRecipient> rows = {recipient(QString(6, QChar(u'가')), "010-1111-2222")}; // 12 bytes
        SmsSendList list = BuildSmsSendList(rows, message);
        QVERIFY(!list.TooLongRow);
        QCOMPARE(toCp949(list.Items[0].Message).size(), 84);
        rows.push_back(recipient(QString(10, QChar(u'나')), "010-3333-4444")); // 20 bytes: 92
        list = BuildSmsSendList(rows, message);
        // The row is counted from 1, as it is shown to the operator, while Items[].Row counts from
        // 0. The first row would have fitted, yet no item is handed out.
        QCOMPARE(list.TooLongRow, std::optional<int>(2));
        QVERIFY(list.Items.empty());
    }

    void listIsSavedWholeOrNotAtAll()
    {
        SmsRecipientModel model;
        model.setRecipients({recipient("홍길동", "010-1234-5678"), recipient("가", "02-555-0001")});
        // The third argument takes the tick away, so the first line of the saved file has no V.
        model.setResult(0, QStringLiteral("성공"), true);
        const QString path = store->folders.file("list.txt");
        QString error;
        QVERIFY(SaveSmsRecipientList(path, model, error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // Columns are padded by display width, a syllable counting as two. The number starts at
        // column 17 in all three lines: 10 + 4 + 3 for the heading, 10 + 6 + 1 and 10 + 2 + 5 for
        // the rows.
        QCOMPARE(lines,
                 (QStringList{"순번 선택 성명   전화 번호           생일 기념일 결과",
                              "1         홍길동 010       1234 5678             성공",
                              "2    V    가     02        555  0001             준비"}));
        f.close();

        // A folder in the way of the file: the old list stays as it was.
        const QString blocked = store->folders.file("blocked.txt");
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY(!SaveSmsRecipientList(blocked, model, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!SaveSmsRecipientList(store->folders.file("no/such/folder.txt"), model, error));
        // A model without rows still writes a file that is not empty, over the list saved before.
        QVERIFY(SaveSmsRecipientList(path, SmsRecipientModel(), error) && QFileInfo(path).size() > 0);

        // The ending is added only where it is absent, and its case does not matter.
        QCOMPARE(SmsListFileName("명단"), QStringLiteral("명단.txt"));
        QCOMPARE(SmsListFileName("명단.TXT"), QStringLiteral("명단.TXT"));
    }

    void savedMessagesByCategory()
    {
        SaveMessage(Store(), 1, "사랑해요");
        SaveMessage(Store(), 3, "축하합니다");
        // 50 syllables are 100 bytes, more than the field takes; 45 of them are left.
        SaveMessage(Store(), 3, QString(50, QChar(u'가')));
        // Category 0 stands for all categories, whereas -1, a list with nothing chosen, finds no
        // messages.
        QCOMPARE(ListSavedMessages(Store(), 0).size(), 3);
        const QList<SavedMessage> congrats = ListSavedMessages(Store(), 3);
        QCOMPARE(congrats.size(), 2);
        QCOMPARE(congrats[0].Text, QStringLiteral("축하합니다"));
        QCOMPARE(congrats[1].Text, QString(45, QChar(u'가'))); // the field holds 90 bytes
        QVERIFY(ListSavedMessages(Store(), -1).isEmpty());
        // Deletes by the stored number, not by the position in the list.
        DeleteSavedMessage(Store(), congrats[0].Num);
        QCOMPARE(ListSavedMessages(Store(), 3).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstSmsText)
#include "tst_smstext.moc"
