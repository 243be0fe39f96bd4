// What Browse's open-file dialog offers, as the operator meets it: the
// tests' own statement of it, apart from ui/Browse.cpp.
#pragma once

// The name the dialog opens with, which also filters its list.
inline constexpr const char* kWaveformPattern = "*.kxw;*.kxv";
// The first file type offered; the second is "All Files(*.*)".
inline constexpr const char* kWaveformFileType = "KX Waveform Files(*.kxw;*.kxv)";
