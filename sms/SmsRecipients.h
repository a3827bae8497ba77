#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QSqlQuery;

namespace kivotra {

struct SmsRecipient {
    bool Ticked = true;
    QString Name;
    std::array<QString, 3> Mobile; // prefix, middle part, last four digits
    QString Birthday, Anniversary; // "mm월dd일", or empty
    QString Result = QStringLiteral("준비");
};

// The recipients of a result set with the fields DMYN, gName, YBIRTHDAY,
// YMARRYDAY and HP: every customer who allows mailings ("허용") and whose
// mobile number splits, in the order of the set. progress gets the number of
// records read so far.
std::vector<SmsRecipient> ReadSmsRecipients(QSqlQuery &resultSet, const std::function<void(int)> &progress = {});

// One message of a run.
struct SmsSendItem {
    int Row = 0;      // the recipient's row (from 0)
    QString CustName; // cut to 10 bytes
    std::array<QString, 3> Mobile;
    QString Message;
    QString Phone; // the three parts joined
};

// The messages of a run: one per ticked recipient, each number once (the
// first row that has it). TooLongRow is the running number (from 1) of the
// first recipient whose message would pass 90 bytes; the list is then empty.
struct SmsSendList {
    std::vector<SmsSendItem> Items;
    std::vector<int> Duplicates; // ticked rows left out for a number already in the list
    std::optional<int> TooLongRow;
};
SmsSendList BuildSmsSendList(const std::vector<SmsRecipient> &recipients, const QString &message);

// The recipient grid: plain rows, a check box in column 1, the result in 8.
class SmsRecipientModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColSelect,
        ColName,
        ColPhone1,
        ColPhone2,
        ColPhone3,
        ColBirthday,
        ColAnniversary,
        ColResult,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecipients(std::vector<SmsRecipient> recipients);
    const std::vector<SmsRecipient> &recipients() const { return m_rows; }

    void setResult(int row, const QString &result, bool untick);
    void untick(int row);
    void tickAll();
    void clearAll();
    void invert();

    // The grid as a plain-text table, header first, each cell padded to the
    // widest text of its column (Hangul counted two wide).
    QString plainText() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;
    void ticksChanged();

    std::vector<SmsRecipient> m_rows;
};

// "명단 저장": the name with ".txt" unless it already ends so (in any case).
QString SmsListFileName(const QString &chosen);
// Writes the list as a whole or not at all: an old file stays intact when
// the new one cannot be written. False with the reason in error.
bool SaveSmsRecipientList(const QString &path, const SmsRecipientModel &model, QString &error);

} // namespace kivotra
