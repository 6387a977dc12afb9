// Numbers of the control test dialog.
#pragma once
#define IDD_T_CONTROLS 300
#define IDC_T_SINGLE 3001
#define IDC_T_MULTI 3002
#define IDC_T_HIST 3003
#define IDC_T_COMBO 3004
#define IDC_T_LIST 3005
