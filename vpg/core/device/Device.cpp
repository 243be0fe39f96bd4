#include "device/Device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/Loader.h"
#include "pattern/Text.h"
#include "system/System.h"
#include "dump/GtkwWriter.h"
#include "dump/VcdWriter.h"

namespace vpg {

void VirtualDevice::Init(const DeviceSettings& settings)
{
    Release();
    settings_ = settings;
}

void VirtualDevice::Release()
{
    Stop();
    settings_.reset();
    levels_[0] = levels_[1] = 0;
}

std::uint32_t VirtualDevice::Status() const
{
    if (!Present())
        return 0;
    return 1u | std::uint32_t{settings_->device} << 16;
}

std::int32_t VirtualDevice::InterfaceName(std::int32_t device, char* buffer,
                                          std::int32_t size) const
{
    if (!Present() || device != settings_->device)
        return kNoDevice;
    if (buffer == nullptr || size <= 0)
        return -1;
    const std::size_t count = CutAtCharacter(settings_->model, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, settings_->model.data(), count);
    buffer[count] = '\0';
    return 0;
}

std::int32_t VirtualDevice::AdjustLevel(std::int32_t level, std::int32_t millivolts)
{
    if (!Present())
        return kNoDevice;
    if (level != 0 && level != 1)
        return -1;
    levels_[level] = millivolts;
    return 0;
}

std::int32_t VirtualDevice::Start(const char* path, std::int32_t kind, const StartParams* params)
{
    if (!Present())
        return kNoDevice;
    Stop();
    dumpFailure_.clear();
    saveFailure_.clear();
    if (settings_->forcedResult) {
        const std::int32_t forced = *settings_->forcedResult;
        running_ = forced == kStarted || forced == kCloseTiming;
        if (forced == kDumpFailed)
            dumpFailure_ = "KXVPG_FORCE_RESULT: result 15 forced; no file read, no dump written";
        return forced;
    }
    try {
        const LoadOutcome outcome = LoadPattern(path, kind, settings_->shape, pattern_);
        if (!outcome.diagnosis.Ok())
            return outcome.Code();
        if (!settings_->outputPath.empty() && !Dump(outcome, params)) {
            Stop();
            return kDumpFailed;
        }
        running_ = true;
        return outcome.Code();
    } catch (const std::bad_alloc&) {
        // The pattern memory itself is allocated without exceptions; this is
        // anything else the host could not hold.
        Stop();
        return kHostMemory;
    }
}

bool VirtualDevice::Dump(const LoadOutcome& loaded, const StartParams* params)
{
    DumpHeader header;
    header.date = DumpDate(std::chrono::system_clock::now());
    header.device = settings_->device;
    header.model = settings_->model;
    header.channels = settings_->shape.channels;
    header.masterHz = settings_->shape.clockHz;
    header.clock = loaded.clock;
    header.adjustedLevels[0] = levels_[0];
    header.adjustedLevels[1] = levels_[1];
    if (params != nullptr) {
        header.paramLevels[0] = LoadLE32(params->level0);
        header.paramLevels[1] = LoadLE32(params->level1);
    }
    // What the device drives is what the dump shows: a dump that cannot be
    // written is a failed Start, not a silent gap.
    const std::string& path = settings_->outputPath;
    const std::vector<std::string>& folders = settings_->outputFolders;
    const bool isDefault = !folders.empty();
    const std::string setting =
        isDefault ? "the default dump (KXVPG_OUTPUT unset)" : "KXVPG_OUTPUT";
    // The default dump's folder is the device's own, made on first use, and
    // written into only while no one else may plant or read files there.
    if (isDefault) {
        std::string error;
        for (const std::string& folder : folders)
            if (!os::MakeFolder(folder, error)) {
                dumpFailure_ = setting + ": cannot make the folder \"" + folder + "\": " + error;
                return false;
            }
        if (!os::IsOwnFolder(folders.back(), error)) {
            dumpFailure_ = setting + ": cannot use the folder \"" + folders.back() + "\": " + error;
            return false;
        }
    }
    DumpFile file(path, loaded.file, isDefault);
    DumpLength length;
    if (file.Ok())
        length = WriteVcd(file, pattern_, header);
    const bool toDevice = file.ToDevice();
    if (!file.Commit()) {
        dumpFailure_ = setting + ": " + file.Error();
        return false;
    }
    // A viewer's view of the dump beside it; a dump that goes to a device
    // has none. The dump is what the device drives: a save file that cannot
    // be written is said, and the start stands.
    const std::string savePath = SaveFilePath(path);
    if (toDevice || savePath.empty())
        return true;
    DumpFile saveFile(savePath, loaded.file, isDefault, "the dump's GTKWave save file");
    if (saveFile.Ok())
        WriteGtkw(saveFile, pattern_, path, length);
    if (!saveFile.Commit())
        saveFailure_ = setting + ": " + saveFile.Error();
    return true;
}

std::int32_t VirtualDevice::Stop()
{
    running_ = false;
    pattern_ = Pattern{};
    return 0;
}

}  // namespace vpg
