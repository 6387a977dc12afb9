// File-time comparison and daylight-saving periods. Zones are set on the comparer's own zone record,
// never taken from the C runtime's reading of TZ.
#include "filesutil.h"
#include <gtest/gtest.h>

namespace {

// Builds a rule in the form TIME_ZONE_INFORMATION uses: with year 0, week is the occurrence of
// dayOfWeek within the month (5 meaning the last one) and dayOfWeek 0 is Sunday; with a year, week
// is read as an absolute day of the month.
SYSTEMTIME Rule(WORD month, WORD week, WORD hour, WORD dayOfWeek = 0, WORD year = 0)
{
    SYSTEMTIME s = {};
    s.wYear = year;
    s.wMonth = month;
    s.wDayOfWeek = dayOfWeek;
    s.wDay = week;
    s.wHour = hour;
    return s;
}

// Bias is in minutes with UTC = local + bias, so 300 is five hours behind UTC. A daylight rule
// with month 0 means no daylight saving, and then DaylightBias stays 0; StandardBias is left at 0
// for every zone.
TIME_ZONE_INFORMATION Zone(LONG bias, SYSTEMTIME daylight, SYSTEMTIME standard)
{
    TIME_ZONE_INFORMATION z = {};
    z.Bias = bias;
    z.DaylightBias = daylight.wMonth ? -60 : 0;
    z.DaylightDate = daylight;
    z.StandardDate = standard;
    return z;
}

// New York: second Sunday of March to first Sunday of November, both at 02:00.
const TIME_ZONE_INFORMATION NewYork = Zone(300, Rule(3, 2, 2), Rule(11, 1, 2));
// Berlin: last Sunday of March at 02:00 to last Sunday of October at 03:00, one hour ahead of UTC.
const TIME_ZONE_INFORMATION Berlin = Zone(-60, Rule(3, 5, 2), Rule(10, 5, 3));
// Sydney's daylight rule falls later in the year than its standard rule, so its period crosses the
// turn of the year.
const TIME_ZONE_INFORMATION Sydney = Zone(-600, Rule(10, 1, 2), Rule(4, 1, 3));
// Empty rules: no daylight period at all.
const TIME_ZONE_INFORMATION Tokyo = Zone(-540, SYSTEMTIME{}, SYSTEMTIME{});

// Holds one user of the class-wide data and puts a zone into it.
struct ZoneScope {
    // The member is constructed before the constructor body runs, so any reading of the system
    // zone it does happens first and the assignments below overwrite it; the zone then stays in
    // the class-wide fields until a later scope or user changes it.
    FileTimeCompare user;
    ZoneScope(const TIME_ZONE_INFORMATION& z, int daylightNow)
    {
        FileTimeCompare::tzi = z;
        FileTimeCompare::bIsDLS = daylightNow;
        // Seconds: Berlin's -60 minutes gives -3600, the same value UsersShareTheZoneRecord
        // expects from a real start-up.
        FileTimeCompare::lDLSbias = z.Bias * 60;
        // Cached years belong to the zone that built them; without clearing, periods worked out
        // for a previous zone would be returned.
        FileTimeCompare::listDLS.RemoveAll();
    }
};

// SystemTimeToFileTime takes the fields as UTC; the result counts 100 ns ticks.
FILETIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms = 0)
{
    SYSTEMTIME st = {};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    FILETIME f;
    SystemTimeToFileTime(&st, &f);
    return f;
}

FILETIME Plus(FILETIME f, LONGLONG ticks)
{
    ULARGE_INTEGER u;
    u.LowPart = f.dwLowDateTime;
    u.HighPart = f.dwHighDateTime;
    u.QuadPart += ticks;
    f.dwLowDateTime = u.LowPart;
    f.dwHighDateTime = u.HighPart;
    return f;
}

// One second in FILETIME ticks.
const LONGLONG S = 10000000LL;

} // namespace

TEST(FileTimeCompare, FileSystemKinds)
{
    // Only the exact upper-case FAT names give 0; every other named file system, lower-case "fat"
    // included, gives 1, and an empty or null name gives -1.
    EXPECT_EQ(0, IsFileSysUNC(L"FAT"));
    EXPECT_EQ(0, IsFileSysUNC(L"FAT32"));
    EXPECT_EQ(0, IsFileSysUNC(L"exFAT"));
    EXPECT_EQ(1, IsFileSysUNC(L"NTFS"));
    EXPECT_EQ(1, IsFileSysUNC(L"ntfs"));
    EXPECT_EQ(1, IsFileSysUNC(L"HPFS"));
    EXPECT_EQ(1, IsFileSysUNC(L"OWFS"));
    EXPECT_EQ(1, IsFileSysUNC(L"CDFS"));
    EXPECT_EQ(1, IsFileSysUNC(L"fat"));   // only the upper-case name marks a local-time volume
    EXPECT_EQ(-1, IsFileSysUNC(L""));
    EXPECT_EQ(-1, IsFileSysUNC(nullptr));
}

TEST(FileTimeCompare, SameKindWithToleranceAndHourShift)
{
    ZoneScope zone(Berlin, 0);
    FILETIME a = At(2010, 6, 1, 12, 0, 0);
    // The first argument turns on the hour-shift allowance and the second is the tolerance in
    // seconds; the last argument of Compare says whether the two files have the same size, and
    // only then is any allowance made.
    FileTimeCompare tol(0, 2);
    // 15 * S / 10 is 1.5 s, inside the 2 s tolerance.
    EXPECT_EQ(0, tol.Compare(a, 1, Plus(a, 15 * S / 10), 1, 1));
    EXPECT_EQ(-1, tol.Compare(a, 1, Plus(a, 15 * S / 10), 1, 0));   // sizes differ: exact
    // A 3 s gap is outside the tolerance, and the later first time gives 1.
    EXPECT_EQ(1, tol.Compare(Plus(a, 3 * S), 1, a, 1, 1));
    FileTimeCompare shift(1, 2);
    EXPECT_EQ(0, shift.Compare(a, 1, Plus(a, 3600 * S), 1, 1));
    // 7201 s is two hours plus one second, within 2 s of a two-hour shift, so two-hour shifts
    // count as well.
    EXPECT_EQ(0, shift.Compare(Plus(a, 7201 * S), 1, a, 1, 1));
    EXPECT_EQ(-1, shift.Compare(a, 1, Plus(a, 3602 * S), 1, 1));   // the window is open at its ends
    // Half an hour is near neither zero nor a whole-hour shift.
    EXPECT_EQ(-1, shift.Compare(a, 1, Plus(a, 1800 * S), 1, 1));
    FileTimeCompare shiftOnly(1, 0);
    EXPECT_EQ(-1, shiftOnly.Compare(a, 1, Plus(a, 3600 * S), 1, 1));   // tolerance 0: empty windows
    EXPECT_EQ(0, shiftOnly.Compare(a, 1, a, 1, 1));
    FileTimeCompare exact;
    EXPECT_EQ(-1, exact.Compare(a, 1, Plus(a, 1), 1, 1));
    EXPECT_EQ(0, exact.DoCompareFileTime(a, a));
}

TEST(FileTimeCompare, FatTwoSecondRuleAndMixedKinds)
{
    ZoneScope zone(Berlin, 0);
    FileTimeCompare exact;
    FILETIME fat = At(2010, 6, 1, 12, 0, 0);
    // Kind 0 marks the FAT time: the other side drops to the two-second grid first, so
    // 12:00:01.500 becomes 12:00:00.
    EXPECT_EQ(0, exact.Compare(At(2010, 6, 1, 12, 0, 1, 500), 1, fat, 0, 0));   // truncated to 12:00:00
    EXPECT_EQ(0, exact.Compare(fat, 0, At(2010, 6, 1, 12, 0, 1, 999), 1, 1));
    // 12:00:02 is already on the grid and stays two seconds later.
    EXPECT_EQ(1, exact.Compare(At(2010, 6, 1, 12, 0, 2), 1, fat, 0, 1));
    EXPECT_EQ(-1, exact.Compare(fat, 0, At(2010, 6, 1, 12, 0, 2), 1, 1));

    FILETIME later = Plus(fat, 3600 * S);
    FileTimeCompare shift0(1, 0), shift1(1, 1);
    EXPECT_NE(0, shift0.Compare(fat, 0, later, 1, 1));
    // An exact hour leaves a gap of 0 after the shift, inside the open window of tolerance 1 but
    // not the empty window of tolerance 0.
    EXPECT_EQ(0, shift1.Compare(fat, 0, later, 1, 1));
    EXPECT_NE(0, shift1.Compare(fat, 0, later, 1, 0));   // different sizes: no allowance
    FileTimeCompare tol5(0, 5);
    // Plus 5 s is 12:00:05, which the grid turns into 12:00:04, a 4 s gap inside the tolerance of
    // 5; plus 6 s stays a 6 s gap and fails.
    EXPECT_EQ(0, tol5.Compare(fat, 0, Plus(fat, 5 * S), 1, 1));
    EXPECT_EQ(-1, tol5.Compare(fat, 0, Plus(fat, 6 * S), 1, 1));
}

TEST(FileTimeCompare, SecondsSince1970)
{
    ZoneScope zone(Berlin, 0);
    // The 700 ms are dropped by every conversion below.
    FILETIME t = At(2010, 1, 15, 12, 0, 0, 700);
    const LONGLONG secs = 1263556800;   // 2010-01-15 12:00:00 UTC
    EXPECT_EQ(secs, FileTimeCompare::GetUTC(t, 1));
    EXPECT_EQ(secs, FileTimeCompare::GetUTC(Plus(t, S), 1));   // 12:00:01 falls to the two-second grid
    EXPECT_EQ(secs, FileTimeCompare::GetUTC(t, 0));
    EXPECT_EQ(secs, FileTimeCompare::FileTime2time_t(t, 0));
    // 12:00 at UTC+1 is 11:00 UTC.
    EXPECT_EQ(secs - 3600, FileTimeCompare::FileTime2time_t(t, 1));   // read as Berlin local time
    FILETIME early = At(1975, 1, 1, 0, 0, 0);
    EXPECT_EQ(-1, FileTimeCompare::GetUTC(early, 1));   // before DOS dates
    EXPECT_EQ(-1, FileTimeCompare::FileTime2time_t(At(1960, 1, 1, 0, 0, 0), 0));
    // base_st holds the 1970 start the seconds are counted from.
    EXPECT_EQ(1970, FileTimeCompare::base_st.wYear);

    ZoneScope summer(NewYork, 1);
    // t is a January date, yet the daylight flag given to the zone, not the date, decides the
    // offset: 12:00 read at UTC-4 is 16:00 UTC.
    EXPECT_EQ(secs + 4 * 3600, FileTimeCompare::FileTime2time_t(t, 1));   // EDT: UTC-4
    EXPECT_EQ(secs, FileTimeCompare::GetUTC(t, 0));
}

TEST(FileTimeCompare, DaylightPeriodsOfAYear)
{
    ZoneScope zone(NewYork, 0);
    // start and end are seconds from 00:00 on 1 January, days counted from zero: 14 March is day
    // 31 + 28 + 13 = 72.
    InfoDLS* ny = FileTimeCompare::GetInfoDLS(2010);
    ASSERT_NE(nullptr, ny);
    EXPECT_EQ(2010, ny->year);
    EXPECT_EQ(72 * 86400 + 7200, ny->start);                 // Sunday 14 March 02:00
    // 7 November is day 304 + 6 = 310; unlike start, end has lDLSbias added, here 300 * 60
    // seconds.
    EXPECT_EQ(310 * 86400 + 7200 + 300 * 60, ny->end);        // Sunday 7 November 02:00, plus the bias
    // Only years 1970 to 2038 get a record.
    EXPECT_EQ(nullptr, FileTimeCompare::GetInfoDLS(1969));
    EXPECT_EQ(nullptr, FileTimeCompare::GetInfoDLS(2039));
    InfoDLS* y2038 = FileTimeCompare::GetInfoDLS(2038);
    ASSERT_NE(nullptr, y2038);
    InfoDLS* y1970 = FileTimeCompare::GetInfoDLS(1970);
    ASSERT_NE(nullptr, y1970);
    // 31 + 28 + 8 - 1 = 66, the zero-based day of 8 March.
    EXPECT_EQ(31 + 28 + 8 - 1, y1970->start / 86400);   // second Sunday of March 1970: the 8th

    // Most recently used first; asking again returns the same record.
    EXPECT_EQ(y1970, FileTimeCompare::listDLS.GetAt(0));
    // Asking again moves the record to the front instead of adding a second one.
    EXPECT_EQ(ny, FileTimeCompare::GetInfoDLS(2010));
    EXPECT_EQ(ny, FileTimeCompare::listDLS.GetAt(0));
    EXPECT_EQ(y1970, FileTimeCompare::listDLS.GetAt(1));
    // 2010, 2038 and 1970 are held; the years that gave null add nothing.
    EXPECT_EQ(3, FileTimeCompare::listDLS.GetCount());

    // The new scope clears the cache, so these periods come from Berlin's rules.
    ZoneScope eu(Berlin, 0);
    InfoDLS* b10 = FileTimeCompare::GetInfoDLS(2010);
    InfoDLS* b09 = FileTimeCompare::GetInfoDLS(2009);
    InfoDLS* b12 = FileTimeCompare::GetInfoDLS(2012);
    ASSERT_TRUE(b10 && b09 && b12);
    // 31 + 28 + 27 = 86: the 28th of March.
    EXPECT_EQ(86, b10->start / 86400);    // 28 March 2010
    EXPECT_EQ(87, b09->start / 86400);    // 29 March 2009
    // In 2012 February has 29 days and the last Sunday of March is the 25th, day 31 + 29 + 24 =
    // 84.
    EXPECT_EQ(31 + 29 + 25 - 1, b12->start / 86400);   // 25 March 2012, a leap year
    // 31 October is day 303; the end rule's 03:00 plus the bias of -3600 s.
    EXPECT_EQ(303 * 86400 + 3 * 3600 - 3600, b10->end);   // 31 October 03:00, plus the bias of -1 h

    // A rule with an absolute date (a year in the record).
    TIME_ZONE_INFORMATION abs = Zone(0, Rule(4, 10, 1, 0, 2010), Rule(9, 20, 1, 0, 2010));
    ZoneScope fixed(abs, 0);
    InfoDLS* a = FileTimeCompare::GetInfoDLS(2011);
    ASSERT_NE(nullptr, a);
    // A rule dated in 2010 still gives its days for 2011. 89 and 242 are the days before April and
    // September minus one, so (89 + 10) is day 99, the 10th of April.
    EXPECT_EQ((89 + 10) * 86400 + 3600, a->start);
    EXPECT_EQ((242 + 20) * 86400 + 3600, a->end);

    ZoneScope none(Tokyo, 0);
    // A zone without daylight rules has no period for any year.
    EXPECT_EQ(nullptr, FileTimeCompare::GetInfoDLS(2010));
}

TEST(FileTimeCompare, InDaylightTimeNorthAndSouth)
{
    auto When = [](WORD y, WORD mo, WORD d, WORD h) {
        SYSTEMTIME s = {};
        s.wYear = y;
        s.wMonth = mo;
        s.wDay = d;
        s.wHour = h;
        return s;
    };
    {
        ZoneScope zone(NewYork, 0);
        EXPECT_TRUE(FileTimeCompare::IsInDLS(When(2010, 7, 1, 12)));
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 1, 1, 12)));
        // 01:00 on the changeover day is before the 02:00 start; 03:00 is after it.
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 3, 14, 1)));
        EXPECT_TRUE(FileTimeCompare::IsInDLS(When(2010, 3, 14, 3)));
        // On the last day, 01:00 is still before the 02:00 end.
        EXPECT_TRUE(FileTimeCompare::IsInDLS(When(2010, 11, 7, 1)));
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 12, 24, 1)));
        // 2040 is past the years that get a period record, so it is not in daylight time.
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2040, 7, 1, 12)));
    }
    {
        // The period wraps the turn of the year: in force from October to April.
        ZoneScope zone(Sydney, 1);
        // Sydney's period runs from October into the next April, so January and December are in it
        // and the southern winter is not.
        EXPECT_TRUE(FileTimeCompare::IsInDLS(When(2010, 1, 15, 12)));
        EXPECT_TRUE(FileTimeCompare::IsInDLS(When(2010, 12, 15, 12)));
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 7, 1, 12)));
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 5, 1, 12)));
    }
    {
        ZoneScope zone(Tokyo, 0);
        EXPECT_FALSE(FileTimeCompare::IsInDLS(When(2010, 7, 1, 12)));
    }
}

TEST(FileTimeCompare, UsersShareTheZoneRecord)
{
    TIME_ZONE_INFORMATION sys;
    GetTimeZoneInformation(&sys);
    {
        FileTimeCompare a;
        // Constructing the first user counts it and reads the system zone into the shared record,
        // with the bias also kept in seconds.
        EXPECT_EQ(1u, FileTimeCompare::dwRefCount);
        EXPECT_EQ(sys.Bias, FileTimeCompare::tzi.Bias);
        EXPECT_EQ(sys.Bias * 60, FileTimeCompare::lDLSbias);
        FileTimeCompare::tzi = Berlin;
        FileTimeCompare::lDLSbias = -3600;
        {
            // Only the first user reads the zone; this one keeps the changed Berlin values.
            FileTimeCompare b;   // a second user keeps what the first read
            EXPECT_EQ(2u, FileTimeCompare::dwRefCount);
            EXPECT_EQ(-60, FileTimeCompare::tzi.Bias);
            EXPECT_NE(nullptr, FileTimeCompare::GetInfoDLS(2010));
        }
        // The cached 2010 record outlives the second user because one user remains.
        EXPECT_EQ(1, FileTimeCompare::listDLS.GetCount());
    }
    EXPECT_EQ(0u, FileTimeCompare::dwRefCount);
    EXPECT_EQ(0, FileTimeCompare::listDLS.GetCount());   // the last user frees the cache
    FileTimeCompare::Initialize();
    EXPECT_EQ(sys.Bias, FileTimeCompare::tzi.Bias);      // and the next one reads the zone again
    FileTimeCompare::UnInitialize();
    // The count stops at 0 instead of wrapping.
    FileTimeCompare::UnInitialize();                     // one too many is harmless
    EXPECT_EQ(0u, FileTimeCompare::dwRefCount);
}

TEST(InfoDLS, RelativeRules)
{
    // Set to 0 so end values carry no bias and compare directly with day counts.
    FileTimeCompare::lDLSbias = 0;
    InfoDLS i;
    EXPECT_EQ(0, i.year);
    // First argument 1 fills start and 0 fills end; second argument 1 reads the rule as week and
    // weekday, 0 as an absolute day.
    i.SetDLS(1, 1, 2010, 3, 5, 0, 0, 2, 0, 0);   // last Sunday of March 2010
    EXPECT_EQ(86 * 86400 + 7200, i.start);
    i.SetDLS(1, 1, 2009, 3, 5, 0, 0, 2, 30, 15);
    // 29 March 2009 is day 87; 02:30:15 is added in seconds.
    EXPECT_EQ(((87 * 24 + 2) * 60 + 30) * 60 + 15, i.start);
    // 1 March 2010 was a Monday, day 31 + 28 = 59.
    i.SetDLS(0, 1, 2010, 3, 1, 1, 0, 0, 0, 0);   // first Monday of March 2010: the 1st
    EXPECT_EQ(59 * 86400, i.end);
    // Absolute day 28 of February is day 31 + 27 = 58.
    i.SetDLS(0, 0, 2010, 2, 0, 0, 28, 0, 0, 0);  // absolute: 28 February
    EXPECT_EQ(58 * 86400, i.end);
    EXPECT_EQ(2010, i.year);
    // Index 12 of each table is the zero-based last day of the year: 365 in a leap year, 364
    // otherwise.
    EXPECT_EQ(365, InfoDLS::leap_days[12]);
    EXPECT_EQ(364, InfoDLS::days[12]);
}
