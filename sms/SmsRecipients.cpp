#include "sms/SmsRecipients.h"

#include "sms/SmsText.h"
#include "text/Cp949.h"
#include "text/PhoneNumbers.h"

#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

std::vector<SmsRecipient> ReadSmsRecipients(QSqlQuery &resultSet, const std::function<void(int)> &progress)
{
    const QSqlRecord fields = resultSet.record();
    // indexOf gives -1 for a field the result set lacks. Without DMYN or HP no record qualifies;
    // the other three may be missing and leave the default name or an empty date.
    const int dmyn = fields.indexOf(QStringLiteral("DMYN")), name = fields.indexOf(QStringLiteral("gName")),
              birthday = fields.indexOf(QStringLiteral("YBIRTHDAY")),
              anniversary = fields.indexOf(QStringLiteral("YMARRYDAY")), hp = fields.indexOf(QStringLiteral("HP"));
    std::vector<SmsRecipient> rows;
    const QString allowed = QStringLiteral("허용");
    int read = 0;
    while (resultSet.next()) {
        ++read;
        if (dmyn >= 0 && hp >= 0 && resultSet.value(dmyn).toString() == allowed) {
            const PhoneParts parts = SplitPhoneNumber(resultSet.value(hp).toString());
            if (parts.valid) {
                SmsRecipient r;
                r.Name = name >= 0 ? resultSet.value(name).toString().trimmed() : QString();
                if (r.Name.isEmpty())
                    r.Name = QStringLiteral("고객");
                r.Mobile = {parts.area, parts.middle, parts.last};
                if (birthday >= 0)
                    r.Birthday = SmsMonthDay(resultSet.value(birthday).toString());
                if (anniversary >= 0)
                    r.Anniversary = SmsMonthDay(resultSet.value(anniversary).toString());
                rows.push_back(std::move(r));
            }
        }
        // Counts skipped records too, so it can run ahead of the number of rows.
        if (progress)
            progress(read);
    }
    return rows;
}

SmsSendList BuildSmsSendList(const std::vector<SmsRecipient> &recipients, const QString &message)
{
    SmsSendList list;
    QSet<QString> phones;
    for (int row = 0; row < int(recipients.size()); ++row) {
        const SmsRecipient &r = recipients[size_t(row)];
        if (!r.Ticked)
            continue;
        // Personalised before measuring, since the length can depend on the recipient's name and
        // dates.
        const QString text = PersonaliseSms(message, r.Name, r.Birthday, r.Anniversary);
        // Tested before the duplicate check, so a too long text on a repeated number also refuses
        // the whole list. Row index 4 is reported as 5.
        if (cp949Length(text) > SmsMaxBytes) {
            list.Items.clear();
            list.Duplicates.clear();
            list.TooLongRow = row + 1;
            return list;
        }
        // Compared as one string: 010, 1234 and 5678 give 01012345678.
        const QString phone = r.Mobile[0] + r.Mobile[1] + r.Mobile[2];
        // The first ticked row with a number wins; later ones are noted so that the run can untick
        // them.
        if (phones.contains(phone)) {
            list.Duplicates.push_back(row);
            continue;
        }
        phones.insert(phone);
        // Only the name sent along is cut; the text was made with the full one.
        list.Items.push_back({row, cutToBytes(r.Name, 10), r.Mobile, text, phone});
    }
    return list;
}

void SmsRecipientModel::setRecipients(std::vector<SmsRecipient> recipients)
{
    beginResetModel();
    m_rows = std::move(recipients);
    endResetModel();
}

void SmsRecipientModel::setResult(int row, const QString &result, bool untickRow)
{
    SmsRecipient &r = m_rows[size_t(row)];
    r.Result = result;
    if (untickRow)
        r.Ticked = false;
    // Spans from the tick to the result, as both may have changed.
    Q_EMIT dataChanged(index(row, ColSelect), index(row, ColResult));
}

void SmsRecipientModel::untick(int row)
{
    m_rows[size_t(row)].Ticked = false;
    Q_EMIT dataChanged(index(row, ColSelect), index(row, ColSelect));
}

void SmsRecipientModel::tickAll()
{
    for (SmsRecipient &r : m_rows)
        r.Ticked = true;
    ticksChanged();
}

void SmsRecipientModel::clearAll()
{
    for (SmsRecipient &r : m_rows)
        r.Ticked = false;
    ticksChanged();
}

void SmsRecipientModel::invert()
{
    for (SmsRecipient &r : m_rows)
        r.Ticked = !r.Ticked;
    ticksChanged();
}

void SmsRecipientModel::ticksChanged()
{
    // An empty grid has no first or last cell to name: rowCount() - 1 would be -1.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, ColSelect), index(rowCount() - 1, ColSelect));
}

int SmsRecipientModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a cell has no rows beneath it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SmsRecipientModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString SmsRecipientModel::text(int row, int column) const
{
    const SmsRecipient &r = m_rows[size_t(row)];
    switch (column) {
    case ColNumber: return QString::number(row + 1);
    case ColName: return r.Name;
    case ColPhone1:
    case ColPhone2:
    // ColPhone1 is 3, so column 4 picks Mobile[1], the middle part.
    case ColPhone3: return r.Mobile[size_t(column - ColPhone1)];
    case ColBirthday: return r.Birthday;
    case ColAnniversary: return r.Anniversary;
    case ColResult: return r.Result;
    // ColSelect ends here: its state is shown by the check box, and plainText writes its own mark.
    default: return {};
    }
}

QVariant SmsRecipientModel::data(const QModelIndex &index, int role) const
{
    // The row is checked because m_rows is indexed with it below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == ColSelect)
        return m_rows[size_t(index.row())].Ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColNumber)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ColSelect)
            return int(Qt::AlignCenter);
    }
    return {};
}

bool SmsRecipientModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ColSelect || role != Qt::CheckStateRole)
        return false;
    // Anything but Checked, a partial state included, clears the tick.
    m_rows[size_t(index.row())].Ticked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags SmsRecipientModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColSelect)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant SmsRecipientModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of the Column enum. The title for the number stands over ColPhone1, and the
    // other two parts have empty ones.
    static const QStringList titles = {QStringLiteral("순번"),
                                       QStringLiteral("선택"),
                                       QStringLiteral("성명"),
                                       QStringLiteral("전화 번호"),
                                       QString(),
                                       QString(),
                                       QStringLiteral("생일"),
                                       QStringLiteral("기념일"),
                                       QStringLiteral("결과")};
    // The base class supplies the row headers.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return titles.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QString SmsRecipientModel::plainText() const
{
    std::vector<QStringList> lines;
    QStringList header;
    for (int c = 0; c < ColumnCount; ++c)
        header << headerData(c, Qt::Horizontal).toString();
    lines.push_back(header);
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << (c == ColSelect ? (m_rows[size_t(row)].Ticked ? QStringLiteral("V") : QString())
                                     : text(row, c));
        lines.push_back(cells);
    }
    // Widths need a full pass over the header and the rows before the first line can be padded.
    std::array<int, ColumnCount> widths{};
    for (const QStringList &cells : lines)
        for (int c = 0; c < ColumnCount; ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], cp949Length(cells[c]));
    QString out;
    for (const QStringList &cells : lines) {
        QString line;
        for (int c = 0; c < ColumnCount; ++c) {
            // Padded by code page 949 length, not by character count: in a column 9 wide, 고객 takes
            // 4 and gets 5 spaces.
            line += cells[c] + QString(widths[size_t(c)] - cp949Length(cells[c]), QLatin1Char(' '));
            if (c + 1 < ColumnCount)
                line += QLatin1Char(' ');
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

QString SmsListFileName(const QString &chosen)
{
    return chosen.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".txt");
}

bool SaveSmsRecipientList(const QString &path, const SmsRecipientModel &model, QString &error)
{
    QSaveFile file(path);
    // Runs left to right and stops at the first failure. The target is replaced only by commit;
    // before that the data sits in a temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(model.plainText().toUtf8()) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kivotra
