/*
 * Classifies single characters by fixed ASCII ranges or sets, with no locale involved, and maps
 * drive numbers 0-25 to letters. Each test looks only at its argument.
 */
#include "foundation/strings_chars.h"
#include <wchar.h>

int IsSep(wchar_t ch) { return ch == L'\\' || ch == L'/'; }
int IsWhiteChar(wchar_t ch) { return ch == L'\t' || ch == L'\n' || ch == L'\r' || ch == L' '; }
int IsAlphaChar(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }
int IsNumChar(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }
int IsAlphaNumChar(wchar_t ch) { return IsAlphaChar(ch) || IsNumChar(ch); }
int IsHexChar(wchar_t ch) { return IsNumChar(ch) || (ch >= L'A' && ch <= L'F') || (ch >= L'a' && ch <= L'f'); }

// wcschr would also find the terminator of the set: NUL is in neither class.
int IsPunctuationChar(wchar_t ch) { return ch && wcschr(L"!'()*+,-./:;=?[\\]^{}~\"`|", ch) != nullptr; }
// Unlike IsPunctuationChar, this set holds the blank, the underscore and characters such as
// @#$%&<>, but not the double quotation mark.
int IsMiscChar(wchar_t ch) { return ch && wcschr(L" ,./';:?><[]{}\\~-=_+!@#$%^&*()`|", ch) != nullptr; }

int IsPrintableChar(wchar_t ch) { return ch >= 32 && ch != 127; }

int IsMiscVK(unsigned vk)
{
    return (vk >= 106 && vk <= 111) || vk == 146 || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 223) ||
           vk == 226;
}

int IsValidDrive(int d) { return d >= 0 && d <= 25; }
int IsFloppyDrive(int d) { return d == 0 || d == 1; }
// There is no range check: 2 gives C and 25 gives Z.
wchar_t GetDriveLetter(int d) { return (wchar_t)(L'A' + d); }
