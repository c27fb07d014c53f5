/*
 * Builds the device profile that sets its three bitrate limits to 200000000 and holds one entry
 * each for video and audio.
 */
#include "clients/jellyfin/MediaRecords.h"

namespace rz::jellyfin {

DeviceProfile DirectPlayDeviceProfile() {
    DeviceProfile profile;
    profile.MaxStaticMusicBitrate = 200000000;
    profile.MaxStreamingBitrate = 200000000;
    profile.MusicStreamingTranscodingBitrate = 200000000;
    profile.DirectPlayProfiles = std::vector<DirectPlayProfile>{{DlnaProfileType::Video}, {DlnaProfileType::Audio}};
    return profile;
}

}  // namespace rz::jellyfin
