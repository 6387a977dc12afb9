// Numbers of the ui test program's own dialog templates and controls.
#pragma once
#define IDD_T_PLAIN 100
#define IDD_T_SIZE 101
#define IDD_T_GROUPS 102
#define IDC_T_EDIT 1001
#define IDC_T_TEXT 1002
#define IDC_T_CHECK 1003
#define IDC_T_G1_FIRST 1201
#define IDC_T_G1_LAST 1202
#define IDC_T_G2_FIRST 1203
#define IDC_T_AFTER 1204
