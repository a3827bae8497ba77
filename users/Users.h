#pragma once

#include "users/UserRights.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// The program users of table Damdang. The password never leaves the store:
// it is written as a salted hash and only ever checked.
struct UserRecord {
    qint64 Num = 0; // 0 for a user not stored yet
    QString dName;
    QString Level = LevelMaster;
};

// Every user in table order.
QList<UserRecord> ListUsers(QSqlDatabase db);

// A store without users gets the first master, of this name, with the
// initial password. True when it was created now.
inline const QString FirstMasterName = QStringLiteral("마스터");
bool EnsureFirstMaster(QSqlDatabase db, const QString &initialPassword);

enum class LoginCheck { UnknownUser, WrongPassword, Accepted };
struct LoginResult {
    LoginCheck check = LoginCheck::UnknownUser;
    QString level; // the user's level when accepted
};

// Finds the first user of that name, ignoring case, and checks the password.
// A password that an earlier installation stored scrambled with the key is
// accepted and replaced by a hash there and then.
LoginResult CheckLogin(QSqlDatabase db, const QString &name, const QString &password, const QString &scrambleKey);

// The two password boxes of the user entry dialog: both filled and equal set
// the password, both empty keep the stored one, anything else is a mismatch.
enum class PasswordEntry { Keep, Set, Mismatch };
PasswordEntry ReadPasswordBoxes(const QString &first, const QString &second);
inline const QString PasswordMismatchMessage = QStringLiteral("비밀번호가  일치 하지 않습니다.");

// Why the user cannot be saved under that name (empty, or another user's
// name); empty when it can.
QString UserNameProblem(QSqlDatabase db, const UserRecord &user);

// Stores the user (a new one gets its Num) and, when given, its new password.
// Throws StoreError.
void SaveUser(QSqlDatabase db, UserRecord &user, const std::optional<QString> &newPassword);
void DeleteUser(QSqlDatabase db, qint64 num);

} // namespace kivotra
