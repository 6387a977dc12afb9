// File times compared across local-time and UTC file systems, with daylight-saving periods.
#pragma once
#include "foundation/api.h"

// 0 for a file system that keeps local times (any name holding "FAT"), 1 for one that keeps UTC
// (NTFS, HPFS, OWFS and every other name), -1 for no name.
ZELVN_API int IsFileSysUNC(const wchar_t* name);

// The daylight period of one year, in seconds from 1 January 00:00 of that year.
class ZELVN_API InfoDLS {
public:
    InfoDLS();
    void SetDLS(int isStart, int relative, int year, int month, int week, int dayOfWeek, int dayOffset, int hour,
                int minute, int second);

    WORD year;
    int start;
    int end;   // carries FileTimeCompare::lDLSbias

    // Zero-based day of the year of the last day of month m (index 0: the day before 1 January).
    static const int leap_days[14];
    static const int days[14];
    static const int* Table(int year);
};

// The cached daylight periods, most recently used first (one per year 1970-2038 at most).
class ZELVN_API DLSList {
public:
    DLSList();
    ~DLSList();
    InfoDLS* Find(int year);   // moves a found record to the front
    void AddHead(InfoDLS* info);
    void RemoveAll();
    int GetCount() const;
    InfoDLS* GetAt(int index) const;
private:
    DLSList(const DLSList&) = delete;
    DLSList& operator=(const DLSList&) = delete;
    InfoDLS* items[69];
    int count;
};

class ZELVN_API FileTimeCompare {
public:
    FileTimeCompare(int hourShift = 0, int toleranceSeconds = 0);
    ~FileTimeCompare();

    static void Initialize();
    static void UnInitialize();

    int Compare(const FILETIME& a, int kindA, const FILETIME& b, int kindB, int sizesEqual) const;
    int DoCompareFileTime(const FILETIME& a, const FILETIME& b) const;
    static LONGLONG GetUTC(const FILETIME& time, int kind);
    static LONGLONG FileTime2time_t(const FILETIME& time, int kind);
    static InfoDLS* GetInfoDLS(int year);
    static int IsInDLS(const SYSTEMTIME& time);

    int tolerance;
    int hourShift;

    // The zone as read by the first user. The local-time conversions apply this record's bias
    // themselves (not the C runtime's TZ reading), so a caller may set another zone here.
    static unsigned long dwRefCount;
    static TIME_ZONE_INFORMATION tzi;
    static int bIsDLS;
    static long lDLSbias;
    static SYSTEMTIME base_st;
    static FILETIME base_ft;
    static DLSList listDLS;
};
