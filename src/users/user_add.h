// The add-user form of the users screen: a user name, a password and an
// access code ("C" connect, "R" connect and resource, "D" connect,
// resource and dba), then after confirmation one GRANT ... IDENTIFIED BY
// statement through O_INSTRU. The form stays open for one user after
// another until it is left with an empty name.
//
// The name must be a plain name (a letter, then letters, digits, "_", "$"
// or "#", at most 30); the password may hold any character but a control
// character. Both go into the statement as quoted names
// (access/quoted_name.h), so that nothing typed can change what the
// statement does. The server judges the password: PostgreSQL takes any,
// the embedded engine keeps Oracle's rule and a password it refuses
// (ORA-00988) is told with that rule (kPasswordRule). A
// name that is already a user is refused ("User Already Exists"), since
// the GRANT would silently replace that user's password. Each is checked
// when it is entered: a refusal keeps the cursor in its field, and every
// refusal (also of the server) keeps what was typed for correction. Neither
// field runs on into the next when typed past its 30 characters. The
// password is typed into a field that shows an asterisk for each character;
// it is kept only until its user is added or the form moves on, wiped from
// memory then, and is never drawn. A statement the server refuses
// (ORA-01031 for an operator who is no DBA) is shown through KEP_ERROR and
// leaves the lists as they were.
#pragma once

namespace kepla::users {

// The error code of the form's own messages "Invalid User Name",
// "User Already Exists" and "Invalid Password".
inline constexpr int kInvalidUserInput = -5;

// The server's code for a password it refuses, and the message the form
// shows for it: the rule of the embedded engine (PostgreSQL refuses none).
inline constexpr int kInvalidPasswordCode = 988;
inline constexpr const char* kPasswordRule = "Password: A Letter, Then Letters, Digits, _ $ #; Up To 30";

// Runs the add-user form until the user name is left empty. Covers the
// whole screen and restores it, with the colour, on return. Each user the
// server accepts joins the open visit's lists (users/user_list.h, add_user)
// and ".....User Added." is shown until Esc. With no logon the confirmed
// form runs nothing: "ORA-01012: not logged on" is shown and the form
// closes. Returns true.
bool USER_INS();

}  // namespace kepla::users
