/*
 * Compares file times from file systems that store local time or UTC by turning both into seconds
 * since 1970, optionally treating small differences or shifts of one or two hours as equal. All
 * instances share static state: a reference count, the time zone read by the first instance, and
 * the FILETIME of 1 January 1970 built once by MakeBase. GetInfoDLS works out each year's daylight
 * period from the zone's rules on demand. It keeps the result in a most-recently-used DLSList,
 * which owns its records and is emptied when the last instance goes.
 */
#include "files/filetimecompare.h"
#include <new>
#include <string.h>
#include <wchar.h>

namespace {

const LONGLONG kTicks = 10000000LL;   // 100-nanosecond units a second

bool baseReady = false;

// Runs the conversion once; every seconds-since-1970 value below is measured from the cached
// base_ft.
void MakeBase()
{
    if (baseReady)
        return;
    SYSTEMTIME st = {};
    st.wYear = 1970;
    st.wMonth = 1;
    st.wDay = 1;
    FileTimeCompare::base_st = st;
    SystemTimeToFileTime(&st, &FileTimeCompare::base_ft);
    baseReady = true;
}

LONGLONG Ticks(const FILETIME& f) { return (LONGLONG)(((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime); }

// Seconds since 1970 of a system time read as a plain calendar date (no zone), or -1.
LONGLONG CalendarSeconds(const SYSTEMTIME& st)
{
    FILETIME f;
    if (!SystemTimeToFileTime(&st, &f))
        return -1;
    // Example: 2 January 1970 00:00:00 lies 864000000000 ticks past the base, which divided by
    // kTicks gives 86400 seconds.
    MakeBase();
    return (Ticks(f) - Ticks(FileTimeCompare::base_ft)) / kTicks;
}

// UTC minus local time, in seconds, with daylight time as it was when the zone was read:
// what the system applies when it converts file times of a local-time volume.
LONGLONG CurrentBiasSeconds()
{
    const TIME_ZONE_INFORMATION& z = FileTimeCompare::tzi;
    // Example: Bias -60 with DaylightBias -60 while in daylight gives -120 minutes, so -7200
    // seconds; StandardBias is used otherwise.
    return ((LONGLONG)z.Bias + (FileTimeCompare::bIsDLS ? z.DaylightBias : z.StandardBias)) * 60;
}

// A local date with the daylight flag as mktime reads it: local + bias, or -1 before 1970.
LONGLONG LocalToSeconds(const SYSTEMTIME& local)
{
    LONGLONG s = CalendarSeconds(local);
    if (s < 0)
        return -1;
    // Adding UTC-minus-local turns the local reading into UTC seconds; a result before 1970 is
    // reported as -1, like an invalid date.
    s += CurrentBiasSeconds();
    return s < 0 ? -1 : s;
}

LONGLONG Abs(LONGLONG v) { return v < 0 ? -v : v; }

} // namespace

int IsFileSysUNC(const wchar_t* name)
{
    if (!name || !*name)
        return -1;
    // wcsstr is case-sensitive, so only an upper-case FAT counts, as in FAT32 or exFAT.
    if (wcsstr(name, L"FAT"))
        return 0;
    return 1;   // NTFS, HPFS, OWFS, and every file system not known to keep local times
}

const int InfoDLS::leap_days[14] = {-1, 30, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365, 0};
const int InfoDLS::days[14] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333, 364, 0};

// Every year divisible by four counts as leap, which holds across the 1970-2038 range GetInfoDLS
// accepts.
const int* InfoDLS::Table(int year) { return (year % 4 == 0) ? leap_days : days; }

InfoDLS::InfoDLS() : year(0), start(0), end(0) {}

void InfoDLS::SetDLS(int isStart, int relative, int y, int month, int week, int dayOfWeek, int dayOffset, int hour,
                     int minute, int second)
{
    const int* t = Table(y);
    if (month < 1 || month > 12)
        return;
    int day;
    // Relative rules mean the week-th dayOfWeek of the month, with 5 meaning the last: the weekday
    // of the month's first day is found, stepped to the wanted occurrence, and pulled back a week
    // if it falls past the month's last day.
    if (relative) {
        int f = t[month - 1] + 1;
        int w = (f + y * 365 + ((y - 1901) >> 2) - 719063) % 7;
        day = f + week * 7 - w + dayOfWeek;
        if (w <= dayOfWeek)
            day -= 7;
        if (week == 5 && day > t[month])
            day -= 7;
    } else {
        // dayOffset is a one-based day of the month; with 1, t[month - 1] + 1 is the month's first
        // day counted from zero in the year.
        day = t[month - 1] + dayOffset;
    }
    // Seconds from 1 January 00:00; an end also carries lDLSbias, as the directly computed end in
    // GetInfoDLS does.
    int seconds = ((day * 24 + hour) * 60 + minute) * 60 + second;
    year = (WORD)y;
    if (isStart)
        start = seconds;
    else
        end = seconds + (int)FileTimeCompare::lDLSbias;
}

DLSList::DLSList() : items(), count(0) {}
DLSList::~DLSList() { RemoveAll(); }

// Linear search; a hit is shifted to index 0, so recent years are found first and the least recent
// sits last.
InfoDLS* DLSList::Find(int year)
{
    for (int i = 0; i < count; ++i) {
        if (items[i]->year == year) {
            InfoDLS* found = items[i];
            memmove(items + 1, items, i * sizeof(items[0]));
            items[0] = found;
            return found;
        }
    }
    return nullptr;
}

void DLSList::AddHead(InfoDLS* info)
{
    // With all 69 slots used, the last, least recently used record is deleted; the list owns every
    // record it holds.
    if (count == (int)(sizeof(items) / sizeof(items[0]))) {
        delete items[count - 1];
        --count;
    }
    memmove(items + 1, items, count * sizeof(items[0]));
    items[0] = info;
    ++count;
}

void DLSList::RemoveAll()
{
    for (int i = 0; i < count; ++i)
        delete items[i];
    count = 0;
}

int DLSList::GetCount() const { return count; }
InfoDLS* DLSList::GetAt(int i) const { return (i >= 0 && i < count) ? items[i] : nullptr; }

unsigned long FileTimeCompare::dwRefCount = 0;
TIME_ZONE_INFORMATION FileTimeCompare::tzi = {};
int FileTimeCompare::bIsDLS = 0;
long FileTimeCompare::lDLSbias = 0;
SYSTEMTIME FileTimeCompare::base_st = {};
FILETIME FileTimeCompare::base_ft = {};
DLSList FileTimeCompare::listDLS;

FileTimeCompare::FileTimeCompare(int shift, int toleranceSeconds) : tolerance(toleranceSeconds), hourShift(shift)
{
    Initialize();
}

FileTimeCompare::~FileTimeCompare() { UnInitialize(); }

void FileTimeCompare::Initialize()
{
    // Only the first live instance reads the zone; lDLSbias is the zone's Bias turned into
    // seconds.
    if (dwRefCount++ == 0) {
        DWORD id = GetTimeZoneInformation(&tzi);
        bIsDLS = id == TIME_ZONE_ID_DAYLIGHT;
        lDLSbias = tzi.Bias * 60;
    }
    MakeBase();
}

void FileTimeCompare::UnInitialize()
{
    // The last instance takes the cached periods with it; tzi and the flags stay as read.
    if (dwRefCount && --dwRefCount == 0)
        listDLS.RemoveAll();
}

// Equal kinds are compared raw; mixed kinds go through GetUTC first, with tolerance and hour
// shifts only when sizesEqual. Example: tolerance 2 with hourShift and a difference of 3601 s
// gives d - 3600 = 1, inside (-2, 2), so 0.
int FileTimeCompare::Compare(const FILETIME& a, int kindA, const FILETIME& b, int kindB, int sizesEqual) const
{
    if (kindA == kindB)
        return sizesEqual ? DoCompareFileTime(a, b) : CompareFileTime(&a, &b);
    LONGLONG sa = GetUTC(a, kindA), sb = GetUTC(b, kindB);
    if (sa == sb)
        return 0;
    if (sizesEqual && (hourShift || tolerance)) {
        LONGLONG d = Abs(sa - sb), t = tolerance;
        if (d <= t)
            return 0;
        if (hourShift && ((-t < d - 3600 && d - 3600 < t) || (-t < d - 7200 && d - 7200 < t)))
            return 0;
    }
    return sa < sb ? -1 : 1;
}

int FileTimeCompare::DoCompareFileTime(const FILETIME& a, const FILETIME& b) const
{
    // The tick difference is tested against tolerance seconds and, with hourShift, against one or
    // two hours before CompareFileTime decides.
    if (!hourShift && tolerance == 0)
        return CompareFileTime(&a, &b);
    LONGLONG ta = Ticks(a), tb = Ticks(b);
    if (ta == tb)
        return 0;
    LONGLONG d = Abs(ta - tb), T = (LONGLONG)tolerance * kTicks;
    if (d < T)
        return 0;
    if (hourShift) {
        LONGLONG h1 = d - 3600 * kTicks, h2 = d - 7200 * kTicks;
        if ((-T < h1 && h1 < T) || (-T < h2 && h2 < T))
            return 0;
    }
    return CompareFileTime(&a, &b);
}

// Seconds since 1970, or -1 when a conversion fails or the undone local time falls before the
// FILETIME origin.
LONGLONG FileTimeCompare::GetUTC(const FILETIME& time, int kind)
{
    MakeBase();
    if (kind) {
        // Through a DOS date and back: the two-second grid of FAT, still in UTC.
        WORD date, dtime;
        FILETIME grid;
        if (!FileTimeToDosDateTime(&time, &date, &dtime) || !DosDateTimeToFileTime(date, dtime, &grid))
            return -1;
        return (LONGLONG)(DWORD)((Ticks(grid) - Ticks(base_ft)) / kTicks);
    }
    // The system turned the volume's local time into UTC with the bias in force now; undo it
    // the same way, then read the local date with the daylight flag of the zone record.
    LONGLONG local = Ticks(time) - CurrentBiasSeconds() * kTicks;
    if (local < 0)
        return -1;
    FILETIME lf;
    lf.dwLowDateTime = (DWORD)local;
    lf.dwHighDateTime = (DWORD)((ULONGLONG)local >> 32);
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&lf, &st))
        return -1;
    st.wMilliseconds = 0;
    return LocalToSeconds(st);
}

// kind nonzero reads the FILETIME as a local date and moves it to UTC with the zone bias; kind 0
// gives plain seconds since 1970, and -1 before 1970.
LONGLONG FileTimeCompare::FileTime2time_t(const FILETIME& time, int kind)
{
    MakeBase();
    if (kind) {
        SYSTEMTIME st;
        if (!FileTimeToSystemTime(&time, &st))
            return -1;
        st.wMilliseconds = 0;
        return LocalToSeconds(st);
    }
    LONGLONG t = Ticks(time);
    if (t < Ticks(base_ft))
        return -1;
    return (LONGLONG)(DWORD)((t - Ticks(base_ft)) / kTicks);
}

InfoDLS* FileTimeCompare::GetInfoDLS(int year)
{
    if (year < 1970 || year > 2038)
        return nullptr;
    const SYSTEMTIME& ds = tzi.DaylightDate;
    const SYSTEMTIME& ss = tzi.StandardDate;
    // A month of 0 in either rule is how the zone record says it has no daylight saving.
    if (ds.wMonth < 1 || ds.wMonth > 12 || ss.wMonth < 1 || ss.wMonth > 12)
        return nullptr;   // no daylight rule
    if (InfoDLS* found = listDLS.Find(year))
        return found;
    InfoDLS* info = new (std::nothrow) InfoDLS;
    if (!info)
        return nullptr;
    const int* t = InfoDLS::Table(year);
    info->year = (WORD)year;
    // A nonzero wYear marks an absolute date; zero marks the day-of-week form, where wDay is the
    // occurrence 1-5 within the month.
    if (ds.wYear)
        info->start = (t[ds.wMonth - 1] + ds.wDay) * 86400 + ds.wHour * 3600 + ds.wMinute * 60 + ds.wSecond;
    else
        info->SetDLS(1, 1, year, ds.wMonth, ds.wDay, ds.wDayOfWeek, 0, ds.wHour, ds.wMinute, ds.wSecond);
    if (ss.wYear)
        info->end = (t[ss.wMonth - 1] + ss.wDay) * 86400 + ss.wHour * 3600 + ss.wMinute * 60 + ss.wSecond +
                    (int)lDLSbias;
    else
        info->SetDLS(0, 1, year, ss.wMonth, ss.wDay, ss.wDayOfWeek, 0, ss.wHour, ss.wMinute, ss.wSecond);
    listDLS.AddHead(info);
    return info;
}

int FileTimeCompare::IsInDLS(const SYSTEMTIME& st)
{
    InfoDLS* info = GetInfoDLS(st.wYear);
    if (!info || st.wMonth < 1 || st.wMonth > 12)
        return 0;
    const int* t = InfoDLS::Table(st.wYear);
    // Same scale as start and end: for 1 January 00:00:00, t[0] + 1 gives day 0, so 0 seconds.
    int now = (t[st.wMonth - 1] + st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    if (info->start < info->end)
        return info->start < now && now < info->end;
    // Southern hemisphere: the period wraps the turn of the year.
    return now > info->start || now < info->end;
}
