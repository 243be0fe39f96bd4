// The dump that the panel's Start writes through the virtual device, made
// by the device built for this machine (the Linux build's code), so that
// the Windows build's dumps can be compared with it:
//
//   PanelDump WAVEFORM-FILE OUT.vcd
//
// The calls are the panel's: both levels to 5000 mV, then ukxStart with the
// file kind from the name and the panel's StartParams. The exit status is
// Start's result (0 or 32769 leave a dump).
#include <cstdio>

#include "device/Device.h"
#include "FileKind.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: PanelDump WAVEFORM-FILE OUT.vcd\n");
        return 2;
    }
    vpg::DeviceSettings settings;
    settings.outputPath = argv[2];
    vpg::VirtualDevice device;
    device.Init(settings);
    device.AdjustLevel(0, 5000);
    device.AdjustLevel(1, 5000);
    StartParams params{};
    StoreLE32(params.level0, 5000);
    StoreLE32(params.level1, 5000);
    const std::int32_t result =
        device.Start(argv[1], FileKindOf(argv[1]).value_or(kKindKxv), &params);
    std::printf("%s: %d\n", argv[1], result);
    return result == 0 || result == 32769 ? 0 : 1;
}
