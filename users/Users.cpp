/*
 * Keeps the program users in table Damdang: listing, login check, name check, saving and deleting,
 * all on the connection the caller passes in. Login accepts two stored password forms, the hash
 * that SaveUser writes and an older scrambled one, which CheckLogin replaces by a hash after a
 * match. Writes run inside a Transaction that has to be committed. SaveUser does not judge the
 * name, so callers ask UserNameProblem first.
 */
#include "users/Users.h"

#include "foundation/Logging.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/Cp949.h"
#include "users/PasswordHash.h"
#include "users/uEncode.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace kivotra {

namespace {

const QString Table = QStringLiteral("Damdang");

// How an earlier installation stored the password: the scrambled bytes, read
// back as code page 949 text when the store was brought over.
QString legacyStoredForm(const QString &password, const QString &key)
{
    // The scrambler works on bytes, hence the conversions around it. The typed password is encoded
    // and compared, so the stored text is never decoded.
    return fromCp949(ScramblePassword(toCp949(password), toCp949(key), true));
}

} // namespace

QList<UserRecord> ListUsers(QSqlDatabase db)
{
    QList<UserRecord> users;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Num, dName, Level FROM Damdang ORDER BY Num"));
    // The columns are read by position: the SELECT order has to match the field order of
    // UserRecord.
    while (q.next())
        users.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return users;
}

bool EnsureFirstMaster(QSqlDatabase db, const QString &initialPassword)
{
    // A count that yields no row is taken as "has users", so no master is added to a store that
    // gave no answer.
    const auto hasUsers = [&db] {
        QSqlQuery q = Exec(db, QStringLiteral("SELECT count(*) FROM Damdang"));
        return !q.next() || q.value(0).toLongLong() > 0;
    };
    // Looked at first without the write lock: a store held for reading
    // (a damaged one) lets its users log in.
    if (hasUsers())
        return false;
    Transaction tx(db);
    // Asked again inside the transaction, because another program on the same store may have added
    // a user since the first look.
    if (hasUsers())
        return false;
    InsertRecord(db, Table,
                 {{"dName", FirstMasterName}, {"Passwd", HashPassword(initialPassword)}, {"Level", LevelMaster}});
    tx.commit();
    return true;
}

LoginResult CheckLogin(QSqlDatabase db, const QString &name, const QString &password, const QString &scrambleKey)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Num, dName, Passwd, Level FROM Damdang ORDER BY Num"));
    while (q.next()) {
        if (q.value(1).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 num = q.value(0).toLongLong();
        const QString stored = q.value(2).toString();
        const QString level = q.value(3).toString();
        // The values are copied out above because the query gives none after finish(), which ends
        // the read before the update below writes to the same table.
        q.finish();

        if (IsPasswordHash(stored)) {
            if (!VerifyPasswordHash(stored, password))
                return {LoginCheck::WrongPassword, {}};
            return {LoginCheck::Accepted, level};
        }
        if (stored != legacyStoredForm(password, scrambleKey))
            return {LoginCheck::WrongPassword, {}};
        // The password has already matched here, so a failed rewrite is only logged and the login
        // still succeeds.
        try {
            Transaction tx(db);
            UpdateRecord(db, Table, num, {{"Passwd", HashPassword(password)}});
            tx.commit();
        } catch (const StoreError &e) {
            // The old form stays and is replaced at a later login.
            qCWarning(lcStore).noquote() << "password of user" << name << "left in its old form:" << e.message();
        }
        return {LoginCheck::Accepted, level};
    }
    return {LoginCheck::UnknownUser, {}};
}

PasswordEntry ReadPasswordBoxes(const QString &first, const QString &second)
{
    // Has to come before the comparison: two empty boxes are equal too and would otherwise set an
    // empty password.
    if (first.isEmpty() && second.isEmpty())
        return PasswordEntry::Keep;
    if (first == second)
        return PasswordEntry::Set;
    return PasswordEntry::Mismatch;
}

QString UserNameProblem(QSqlDatabase db, const UserRecord &user)
{
    // The name is judged in its fitted form, so names that become equal only through fitting are
    // caught as well.
    const QString name = FitToField(Table, QStringLiteral("dName"), user.dName);
    if (name.trimmed().isEmpty())
        return QStringLiteral("사용자 이름을 입력하세요.");
    // Login finds a user by name, ignoring case: a second user of the same
    // name could never log in.
    for (const UserRecord &other : ListUsers(db))
        if (other.Num != user.Num && other.dName.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("같은 이름의 사용자가 이미 있습니다.");
    return {};
}

void SaveUser(QSqlDatabase db, UserRecord &user, const std::optional<QString> &newPassword)
{
    QVariantMap values{{"dName", user.dName}, {"Level", user.Level}};
    if (newPassword)
        values.insert(QStringLiteral("Passwd"), HashPassword(*newPassword));
    Transaction tx(db);
    // Num decides between insert and update; a new user's key goes back into the caller's record.
    if (user.Num == 0)
        user.Num = InsertRecord(db, Table, values);
    else
        UpdateRecord(db, Table, user.Num, values);
    tx.commit();
    // TFrmUserList takes this fitted name over as CurrentUserName when users rename themselves.
    user.dName = FitToField(Table, QStringLiteral("dName"), user.dName);
}

// Asks for no rights; the caller does that. Once the last user is gone, EnsureFirstMaster creates
// a master again.
void DeleteUser(QSqlDatabase db, qint64 num)
{
    Transaction tx(db);
    Exec(db, QStringLiteral("DELETE FROM Damdang WHERE Num = ?"), {num});
    tx.commit();
}

} // namespace kivotra
