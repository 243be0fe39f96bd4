// The operator panel's control numbers, shared with the dialog template.
#pragma once

inline constexpr int IDC_MODEL_NAME = 1000;
inline constexpr int IDC_FILE_NAME = 1001;
inline constexpr int IDC_GET_HARDWARE = 1002;
inline constexpr int IDC_START = 1003;
inline constexpr int IDC_STOP = 1004;
inline constexpr int IDC_SHUTDOWN = 1005;
inline constexpr int IDC_BROWSE = 1006;
inline constexpr int IDC_LAMP_IDLE = 1008;   // grey
inline constexpr int IDC_LAMP_READY = 1009;  // green
inline constexpr int IDC_LAMP_RUN = 1010;    // red
