#pragma once

#include <QString>

namespace kivotra {

// The two levels of a program user.
inline const QString LevelMaster = QStringLiteral("마스터");
inline const QString LevelRestricted = QStringLiteral("사용제한");

// The functions that depend on the logged-in user's level. The windows that
// hold them ask MayUse whenever they apply the user's rights.
enum class UserFunction {
    DeleteCustomer,   // main window: customer delete button "삭제"
    Analyze,          // main window: analysis button "분석"
    BasicSettings,    // main window: menu "기초 설정"
    EditPointBalance, // customer entry: the point balance BonusJanPay
    AddUser,          // users window: add
    DeleteUser,       // users window: delete
    EditAnyUser,      // users window: edit another user's record
    ChangeUserLevel,  // users window: the level box of the entry dialog
};

bool MayUse(const QString &level, UserFunction function);

// What the logged-in user may do with one user's record in the users window.
enum class UserEditAccess { Full, OwnWithoutLevel, Refused };
UserEditAccess EditAccess(const QString &currentName, const QString &currentLevel, const QString &userName);

// The refusals of the users window.
inline const QString NoRightMasterOnly =
    QStringLiteral("사용할 권한이 없습니다.\r\r마스터 권한 사용자만 허용되는 기능입니다.");
inline const QString NoRightOwnOnly =
    QStringLiteral("사용할 권한이 없습니다.\r\r본인의 정보만 수정이 가능합니다.");

} // namespace kivotra
