#include "fileshare/smb2/NTStatus.h"

#include <cstdio>

namespace rz::smb2 {

std::string ToString(NTStatus status) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(status));
    switch (status) {
#define RZ_SMB2_NTSTATUS_CASE(name, value) \
    case NTStatus::name:                   \
        return std::string(#name) + " (" + hex + ")";
        RZ_SMB2_NTSTATUS_LIST(RZ_SMB2_NTSTATUS_CASE)
#undef RZ_SMB2_NTSTATUS_CASE
    }
    return hex;
}

}  // namespace rz::smb2
