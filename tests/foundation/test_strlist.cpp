// String lists and histories, with the bytes they store read back through reg.exe.
#include "regutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Upper-case hex of little-endian bytes, as reg.exe prints REG_BINARY.
std::string Hex(const void* data, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    // Each byte gives two digits, high nibble first, so 0x0A becomes "0A" and the result is always
    // 2 * n characters long.
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = ((const unsigned char*)data)[i];
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The UTF-16 text given with its embedded NULs (written as '|').
std::string HexText(const std::wstring& withBars)
{
    // The copy lets the bars become NULs without touching the caller's string. Only t.size() code
    // units are turned into hex, so the wstring's own terminator is not part of the result and a
    // trailing "||" must spell out the stored terminators.
    std::wstring t = withBars;
    for (wchar_t& c : t)
        if (c == L'|')
            c = 0;
    return Hex(t.data(), t.size() * sizeof(wchar_t));
}

// The int's four bytes in memory order, which is how a history value begins; on a little-endian
// machine HexMax(5) is "05000000".
std::string HexMax(int max) { return Hex(&max, 4); }

// Walks from the head: GetNext returns the element at p and moves p on, and the loop ends when p
// becomes null. A null element is shown as "(null)", since a null pointer cannot build a
// std::wstring.
std::vector<std::wstring> Items(OvList& l)
{
    std::vector<std::wstring> v;
    for (POS p = l.GetHeadPos(); p;) {
        const wchar_t* s = (const wchar_t*)l.GetNext(p);
        v.push_back(s ? s : L"(null)");
    }
    return v;
}

// Writes the bytes straight into the registry as REG_BINARY under HKCU, bypassing Store, so Load
// can be fed values that Store would never produce.
void RawBin(const std::wstring& sub, const wchar_t* name, const std::string& bytes)
{
    RegKey k((L"HKCU\\" + sub).c_str(), 1);
    ASSERT_TRUE(k.PutBin(name, bytes.data(), (unsigned)bytes.size(), REG_BINARY));
}

// Uses the same bar-to-NUL rule as HexText, but returns the raw bytes for RawBin rather than their
// hex.
std::string Bytes(const std::wstring& withBars)
{
    std::string s;
    std::wstring t = withBars;
    for (wchar_t& c : t)
        if (c == L'|')
            c = 0;
    s.append((const char*)t.data(), t.size() * sizeof(wchar_t));
    return s;
}

// A history value: the 32-bit maximum, then the text.
std::string Bytes(const std::wstring& withBars, int max) { return std::string((const char*)&max, 4) + Bytes(withBars); }

} // namespace

TEST(StrList, OwnsCopiesAndFindsThem)
{
    StrList l;
    wchar_t mutableText[] = L"Gamma";
    l.AddTail(L"alpha");
    l.AddTail(L"Beta");
    l.AddHead(mutableText);
    mutableText[0] = L'X';   // the list holds its own copy
    // AddTail returns the new element's position, kept here to read the empty string back
    // directly.
    POS empty = l.AddTail(L"");
    EXPECT_EQ(std::vector<std::wstring>({L"Gamma", L"alpha", L"Beta", L""}), Items(l));
    EXPECT_STREQ(L"", (const wchar_t*)l.GetAt(empty));

    // whole 1 asks for an equal entry; whole 0 accepts an entry that starts with or contains the
    // text. So "Be" finds "Beta" and "" finds the head, while "alphabet", longer than "alpha",
    // finds nothing. ignoreCase 1 lets "beta" find "Beta".
    struct Case {
        const wchar_t* text;
        int whole, ignoreCase;
        int index;   // -1: not found
    } cases[] = {
        {L"Beta", 1, 0, 2},  {L"beta", 1, 0, -1}, {L"beta", 1, 1, 2},  {L"Be", 1, 0, -1},
        {L"Be", 0, 0, 2},    {L"AL", 0, 1, 1},    {L"AL", 0, 0, -1},   {L"", 1, 0, 3},
        {L"", 0, 0, 0},      {L"alphabet", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.text) + " " + std::to_string(c.whole) + std::to_string(c.ignoreCase));
        // A miss returns a null position, which GetIndex turns into -1.
        EXPECT_EQ(c.index, l.GetIndex(l.FindStr(c.text, c.whole, c.ignoreCase)));
    }
    EXPECT_EQ(0, l.GetIndex(l.FindStrExactIgnoreCase(L"GAMMA")));
    // Each of the other's strings is tried in turn: "none" is absent and "BETA" matches index 2,
    // so "gamma" (index 0) is never reached.
    StrList other;
    other.AddTail(L"none");
    other.AddTail(L"BETA");
    other.AddTail(L"gamma");
    EXPECT_EQ(2, l.GetIndex(l.FindStrExactIgnoreCase(other)));   // the other's order decides
    StrList none;
    // With nothing to look for, no position is found.
    EXPECT_EQ(nullptr, l.FindStrExactIgnoreCase(none));

    POS p = l.FindIndex(1);
    l.ReplaceAt(p, (const wchar_t*)l.GetAt(p));   // its own text: copied before freeing
    EXPECT_STREQ(L"alpha", (const wchar_t*)l.GetAt(p));
    l.ReplaceAt(p, L"ALPHA");
    EXPECT_STREQ(L"ALPHA", (const wchar_t*)l.GetAt(p));
    // A null element is allowed; searches pass over it, so "ALPHA" is no longer found.
    l.ReplaceAt(p, nullptr);
    EXPECT_EQ(nullptr, l.GetAt(p));
    EXPECT_EQ(nullptr, l.FindStr(L"ALPHA", 1, 0));

    // GetNext hands back the head's text and leaves q on the second element.
    POS q = l.GetHeadPos();
    EXPECT_STREQ(L"Gamma", l.GetNext(q));
    EXPECT_EQ(l.FindIndex(1), q);
}

TEST(StrList, CompareAndCopy)
{
    StrList a, b;
    a.AddTail(L"one");
    a.AddTail(L"two");
    // Lists of different lengths differ: here two entries against none.
    EXPECT_TRUE(a.IsDifferent(b));
    b.CopyFrom(a);
    EXPECT_FALSE(a.IsDifferent(b));
    EXPECT_NE(a.GetHead(), b.GetHead());   // copies, not shared strings
    b.ReplaceAt(b.GetTailPos(), L"Two");
    EXPECT_TRUE(a.IsDifferent(b));           // case counts
    b.ReplaceAt(b.GetTailPos(), L"two");
    // Moving the tail with a null target reorders these two entries, so the same strings in
    // another order still count as different.
    b.MoveAfter(b.GetTailPos(), nullptr);
    EXPECT_TRUE(a.IsDifferent(b));           // order counts
    // Copying a list into itself must read its strings before releasing them; the contents stay
    // "one", "two".
    a.CopyFrom(a);
    EXPECT_EQ(std::vector<std::wstring>({L"one", L"two"}), Items(a));
}

TEST(StrList, StoredBytesAndLoad)
{
    zt::ScratchRoot root(L"strlist");
    // The name is the registry value the list is stored under, below the scratch key that
    // root.Key() names.
    StrList l(L"List");
    // An empty list is the two bytes 00 00.
    EXPECT_TRUE(l.Store());
    EXPECT_EQ("0000", zt::RegValueOutside(root.Key(), L"List").data);
    StrList back(L"List");
    // Load replaces what the list holds, so the stale entry must go.
    back.AddTail(L"stale");
    EXPECT_TRUE(back.Load());
    EXPECT_EQ(0, back.GetCount());

    l.AddTail(L"ab");
    l.AddTail(L"C:\\x");
    EXPECT_TRUE(l.Store());
    zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"List");
    EXPECT_EQ("REG_BINARY", v.type);
    // Each string is followed by a NUL, and one more NUL ends the list: 3 + 5 + 1 = 9 UTF-16
    // units, which is 18 bytes.
    EXPECT_EQ(HexText(L"ab|C:\\x||"), v.data);
    EXPECT_TRUE(back.Load());
    EXPECT_EQ(std::vector<std::wstring>({L"ab", L"C:\\x"}), Items(back));

    // Empty and null elements are left out so that the elements after them survive.
    l.AddTail(L"");
    l.AddTail(L"after");
    l.AddTail(L"x");
    // Turns "x" into a null element. Neither it nor "" is written, since an empty string in the
    // stored form marks the end.
    l.ReplaceAt(l.GetTailPos(), nullptr);
    l.AddTail(L"last");
    EXPECT_TRUE(l.Store());
    EXPECT_EQ(HexText(L"ab|C:\\x|after|last||"), zt::RegValueOutside(root.Key(), L"List").data);
    EXPECT_TRUE(back.Load());
    EXPECT_EQ(std::vector<std::wstring>({L"ab", L"C:\\x", L"after", L"last"}), Items(back));

    // Not persistent: nothing is written or read.
    StrList transient(nullptr), unnamed(L"");
    transient.AddTail(L"keep");
    EXPECT_FALSE(transient.Store());
    EXPECT_FALSE(transient.Load());
    // A failed Load leaves the list as it was.
    EXPECT_EQ(1, transient.GetCount());
    EXPECT_FALSE(unnamed.Store());
    // A null name reads the key's default value, which must not have been created.
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), nullptr).found);
}

TEST(StrList, LoadStopsAtTheEndOfWhateverIsStored)
{
    zt::ScratchRoot root(L"strload");
    // Every case is written to the same value and loaded into the same list, so each Load must
    // also drop the previous case's entries. A trailing half code unit is ignored, and a NUL at
    // the very start ends the list at once.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> items;
    } cases[] = {
        {"one byte", std::string("\x41", 1), {}},
        {"no final terminator", Bytes(L"ab|cd"), {L"ab", L"cd"}},
        {"odd size", Bytes(L"ab|cd") + "\x41", {L"ab", L"cd"}},
        {"stops at the empty string", Bytes(L"ab||cd||"), {L"ab"}},
        {"empty first", Bytes(L"|ab||"), {}},
    };
    StrList l(L"Raw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawBin(root.SubPath(), L"Raw", c.bytes);
        EXPECT_TRUE(l.Load());
        EXPECT_EQ(c.items, Items(l));
    }
    RegKey(root.Key().c_str(), 1).DelValue(L"Raw");
    // The entry is added after the value is deleted, so the successful Load below can be seen to
    // clear it.
    l.AddTail(L"x");
    EXPECT_TRUE(l.Load());   // a missing value: an empty list
    EXPECT_EQ(0, l.GetCount());
}

TEST(OvHistList, UpdateKeepsTheNewestFirst)
{
    // Update(text, a, b) as used here: a set to 1 lets an empty text in, and b set to 1 makes
    // matching case-sensitive. A match moves to the head and takes the new spelling.
    OvHistList h;
    h.SetMaxHistSize(3);
    h.Update(L"one", 0, 0);
    h.Update(L"two", 0, 0);
    h.Update(L"three", 0, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"three", L"two", L"one"}), Items(h));
    h.Update(L"four", 0, 0);   // full: the oldest goes
    EXPECT_EQ(std::vector<std::wstring>({L"four", L"three", L"two"}), Items(h));
    h.Update(L"two", 0, 0);    // present: moved to the head, nothing dropped
    EXPECT_EQ(std::vector<std::wstring>({L"two", L"four", L"three"}), Items(h));
    h.Update(L"FOUR", 0, 0);   // without regard to case: replaces "four"
    EXPECT_EQ(std::vector<std::wstring>({L"FOUR", L"two", L"three"}), Items(h));
    // With case counting, "Two" matches nothing, so it is added and the oldest entry, "three", is
    // dropped to stay within 3.
    h.Update(L"Two", 0, 1);    // case counts: a new entry
    EXPECT_EQ(std::vector<std::wstring>({L"Two", L"FOUR", L"two"}), Items(h));
    h.Update(L"", 0, 0);       // empty text not allowed: nothing
    EXPECT_EQ(3, h.GetCount());
    h.Update(L"", 1, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"", L"Two", L"FOUR"}), Items(h));
    // Index 2 is "FOUR". Update gets a pointer into the list's own storage and must copy it before
    // the old entry is removed; "FOUR" then ends up back at the head.
    h.Update((const wchar_t*)h.GetAt(h.FindIndex(2)), 0, 1);   // an entry's own text
    EXPECT_EQ(std::vector<std::wstring>({L"FOUR", L"", L"Two"}), Items(h));
    // After lowering the maximum to 1, only the newest entry is left after the next Update.
    h.SetMaxHistSize(1);
    h.Update(L"only", 0, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"only"}), Items(h));
    EXPECT_EQ(1, h.GetMaxHistSize());
}

TEST(OvHistList, StoredBytesAndLoad)
{
    zt::ScratchRoot root(L"hist");
    OvHistList h;
    // With no value stored, Load succeeds and takes 5 as the maximum.
    EXPECT_TRUE(h.Load(L"History", 5));   // nothing stored yet
    EXPECT_EQ(5, h.GetMaxHistSize());
    h.Update(L"old", 0, 0);
    h.Update(L"", 1, 0);
    h.Update(L"new", 0, 0);
    EXPECT_TRUE(h.Store());
    zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"History");
    EXPECT_EQ("REG_BINARY", v.type);
    // 4 + 2 * (3 + 1) + 2 * (1 + 1) + 2 * (3 + 1) + 2 = 26 bytes.
    EXPECT_EQ(HexMax(5) + HexText(L"new|\n|old||"), v.data);
    // The hex has two characters a byte, so 26 bytes give 52. The entries go newest first, and the
    // empty entry is written as a line feed so that it does not end the list.
    EXPECT_EQ(52u, v.data.size());

    OvHistList back;
    // The maximum passed to Load (99) gives way to the one stored.
    EXPECT_TRUE(back.Load(L"History", 99));
    EXPECT_EQ(5, back.GetMaxHistSize());   // the stored maximum wins
    EXPECT_EQ(std::vector<std::wstring>({L"new", L"", L"old"}), Items(back));   // the empty entry survives

    // An empty history is the maximum and one NUL.
    OvHistList empty;
    // Load on a missing value only sets the maximum, 7.
    empty.Load(L"Empty", 7);
    EXPECT_TRUE(empty.Store());
    // "0000" is the single UTF-16 NUL.
    EXPECT_EQ(HexMax(7) + "0000", zt::RegValueOutside(root.Key(), L"Empty").data);

    // Without a name nothing is written, not even the default value.
    OvHistList unnamed;
    unnamed.Update(L"x", 0, 0);
    EXPECT_FALSE(unnamed.Store());
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), nullptr).found);
}

TEST(OvHistList, LoadTrustsOnlyTheStoredValue)
{
    zt::ScratchRoot root(L"histload");
    // Each case loads a raw value into a fresh history with 3 as the fallback maximum. The stored
    // maximum is taken even when it is 0, negative or far above the entry count, and entries
    // beyond it are dropped. A maximum of 0 or below keeps none, and a value too short to hold a
    // maximum keeps the fallback.
    struct Case {
        const char* what;
        std::string bytes;
        int max;
        std::vector<std::wstring> items;
    } cases[] = {
        {"stored maximum 2, five entries", Bytes(L"a|b|c|d|e||", 2), 2, {L"a", L"b"}},
        {"line feed is an empty entry", Bytes(L"a|\n|b||", 9), 9, {L"a", L"", L"b"}},
        {"ends at the empty string", Bytes(L"a||b||", 9), 9, {L"a"}},
        {"maximum 0", Bytes(L"a|b||", 0), 0, {}},
        {"negative maximum", Bytes(L"a|b||", -3), -3, {}},
        {"maximum larger than the entries, no terminator", Bytes(L"a|bc", 1000000), 1000000, {L"a", L"bc"}},
        {"odd size", Bytes(L"ab", 4) + "\x41", 4, {L"ab"}},
        {"only the maximum", Bytes(L"", 6), 6, {}},
        {"one byte", std::string("\x01", 1), 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawBin(root.SubPath(), L"H", c.bytes);
        OvHistList h;
        h.Load(L"H", 3);
        EXPECT_EQ(c.max, h.GetMaxHistSize());
        EXPECT_EQ(c.items, Items(h));
    }
}
