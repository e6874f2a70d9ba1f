#pragma once
// What every user row shows of a user record (a contact, a department's
// user, a group's member): the shown name, the sex and the status on each
// client, copied into the row's copy.

template <class Copy, class User> void CopyUserRowMarks(Copy &copy, const User &user)
{
    copy.Name = user.GetShowName(false);
    copy.Sex = user.Sex;
    copy.LoginStatus = user.LoginStatus;
    copy.MobileStatus = user.MobileLoginStatus;
    copy.ExtStatus = user.ExtLoginStatus;
}
