// SPDX-License-Identifier: MIT
#pragma once

// Numbers of the program's resources and of the panel's controls. Control ids are
// those of the panel template; the code finds every control by one of these.
namespace res {

// The channel names dialog's buttons: the ids the window systems give OK and Cancel
inline constexpr int IDC_NAMES_OK = 1;
inline constexpr int IDC_NAMES_CANCEL = 2;
inline constexpr int IDD_IOPANEL_DIALOG = 102;
inline constexpr int IDD_CHANNEL_NAMES = 104;
inline constexpr int IDS_SOCKETS_INIT_FAILED = 103;
inline constexpr int IDR_MAINFRAME = 128;  // the program's icon
inline constexpr int IDB_LOGO = 129;       // the logo picture of the setup area

// Setup area
inline constexpr int IDC_ADDRESS = 1005;
inline constexpr int IDC_PORT = 1006;
inline constexpr int IDC_CONNECT = 1007;
inline constexpr int IDC_DISCONNECT = 1008;
inline constexpr int IDC_STATUS = 1057;
inline constexpr int IDC_PASSWORD = 1058;
inline constexpr int IDC_REFRESH = 1059;
inline constexpr int IDC_EXIT = 1063;

// Input rows: label, state field, counter field and "Clear" button of each channel
inline constexpr int IDC_INPUT1_LABEL = 1002;
inline constexpr int IDC_INPUT1_STATE = 1003;
inline constexpr int IDC_INPUT1_COUNTER = 1004;
inline constexpr int IDC_CLEAR1 = 1009;
inline constexpr int IDC_INPUT2_LABEL = 1010;
inline constexpr int IDC_INPUT2_STATE = 1011;
inline constexpr int IDC_INPUT2_COUNTER = 1012;
inline constexpr int IDC_CLEAR2 = 1013;
inline constexpr int IDC_INPUT3_LABEL = 1018;
inline constexpr int IDC_INPUT3_STATE = 1019;
inline constexpr int IDC_INPUT3_COUNTER = 1020;
inline constexpr int IDC_CLEAR3 = 1021;
inline constexpr int IDC_INPUT4_LABEL = 1022;
inline constexpr int IDC_INPUT4_STATE = 1023;
inline constexpr int IDC_INPUT4_COUNTER = 1024;
inline constexpr int IDC_CLEAR4 = 1025;
inline constexpr int IDC_INPUT5_LABEL = 1026;
inline constexpr int IDC_INPUT5_STATE = 1027;
inline constexpr int IDC_INPUT5_COUNTER = 1028;
inline constexpr int IDC_CLEAR5 = 1029;
inline constexpr int IDC_INPUT6_LABEL = 1030;
inline constexpr int IDC_INPUT6_STATE = 1031;
inline constexpr int IDC_INPUT6_COUNTER = 1032;
inline constexpr int IDC_CLEAR6 = 1033;
inline constexpr int IDC_INPUT7_LABEL = 1034;
inline constexpr int IDC_INPUT7_STATE = 1035;
inline constexpr int IDC_INPUT7_COUNTER = 1036;
inline constexpr int IDC_CLEAR7 = 1037;
inline constexpr int IDC_INPUT8_LABEL = 1038;
inline constexpr int IDC_INPUT8_STATE = 1039;
inline constexpr int IDC_INPUT8_COUNTER = 1040;
inline constexpr int IDC_CLEAR8 = 1041;

// Output rows: label, "ON" and "OFF" button of each channel
inline constexpr int IDC_OUTPUT1_LABEL = 1014;
inline constexpr int IDC_ON1 = 1000;
inline constexpr int IDC_OFF1 = 1001;
inline constexpr int IDC_OUTPUT2_LABEL = 1017;
inline constexpr int IDC_ON2 = 1015;
inline constexpr int IDC_OFF2 = 1016;
inline constexpr int IDC_OUTPUT3_LABEL = 1044;
inline constexpr int IDC_ON3 = 1042;
inline constexpr int IDC_OFF3 = 1043;
inline constexpr int IDC_OUTPUT4_LABEL = 1047;
inline constexpr int IDC_ON4 = 1045;
inline constexpr int IDC_OFF4 = 1046;
inline constexpr int IDC_OUTPUT5_LABEL = 1050;
inline constexpr int IDC_ON5 = 1048;
inline constexpr int IDC_OFF5 = 1049;
inline constexpr int IDC_OUTPUT6_LABEL = 1053;
inline constexpr int IDC_ON6 = 1051;
inline constexpr int IDC_OFF6 = 1052;
inline constexpr int IDC_OUTPUT7_LABEL = 1056;
inline constexpr int IDC_ON7 = 1054;
inline constexpr int IDC_OFF7 = 1055;
inline constexpr int IDC_OUTPUT8_LABEL = 1062;
inline constexpr int IDC_ON8 = 1060;
inline constexpr int IDC_OFF8 = 1061;

// The channel names dialog: channel n's field is IDC_CHANNEL_NAME1 + n - 1
inline constexpr int IDC_CHANNEL_NAME1 = 1101;

// The panel's own commands beyond its controls: the windows its menu and shortcuts open
inline constexpr int IDM_TREND = 1201;
inline constexpr int IDM_TRAFFIC = 1202;
inline constexpr int IDM_CHANNEL_NAMES = 1203;

}  // namespace res
