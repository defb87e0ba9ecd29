// The account input rules that the login, registration and recovery dialogs share. Pure
// functions of their arguments; any thread.
#pragma once

#include <QString>

// Results of CheckPasswordRule.
inline constexpr int kPasswordLengthError = 1; // fewer than 6 or more than 15 characters
inline constexpr int kPasswordFormatError = 2; // a character other than an ASCII letter or digit
inline constexpr int kPasswordAcceptable = 3;

int CheckPasswordRule(const QString& password);
// An "@" that is neither first nor last, and after it a "." with at least one character
// between the two and at least one after the ".".
bool CheckMailShape(const QString& address);
// The phone field holds exactly 11 ASCII digits.
bool CheckPhoneNumber(const QString& phone);
// The user name of a phone account: the country code immediately followed by the number.
QString PhoneUserName(const QString& zoneCode, const QString& phone);
