#include "users/UserRights.h"

namespace kivotra {

namespace {

struct Right {
    UserFunction function;
    bool master;
    bool restricted;
};

const Right rights[] = {
    {UserFunction::DeleteCustomer, true, false}, {UserFunction::Analyze, true, false},
    {UserFunction::BasicSettings, true, false},  {UserFunction::EditPointBalance, true, false},
    {UserFunction::AddUser, true, false},        {UserFunction::DeleteUser, true, false},
    {UserFunction::EditAnyUser, true, false},    {UserFunction::ChangeUserLevel, true, false},
};

} // namespace

bool MayUse(const QString &level, UserFunction function)
{
    // Anything but the master level is restricted: a damaged or unknown level
    // must never grant more.
    const bool master = level == LevelMaster;
    for (const Right &r : rights)
        if (r.function == function)
            return master ? r.master : r.restricted;
    return false;
}

UserEditAccess EditAccess(const QString &currentName, const QString &currentLevel, const QString &userName)
{
    if (MayUse(currentLevel, UserFunction::EditAnyUser))
        return UserEditAccess::Full;
    // The name was matched ignoring case at login, so it is the same user
    // whatever the case it was typed in.
    if (userName.compare(currentName, Qt::CaseInsensitive) == 0)
        return MayUse(currentLevel, UserFunction::ChangeUserLevel) ? UserEditAccess::Full
                                                                   : UserEditAccess::OwnWithoutLevel;
    return UserEditAccess::Refused;
}

} // namespace kivotra
