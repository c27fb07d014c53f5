#pragma once

// The data store as the program builds it: protected with the current user's data protection (the
// key file of the current local folder, looked up on each call). For tests linking rz_data and
// rz_platform.

#include <memory>

#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace rz::test {

inline data::DataProtector UserDataProtector() {
    return {[](std::string_view plain) { return platform::DataProtection::ForCurrentUser()->Protect(plain); },
            [](std::string_view text) { return platform::DataProtection::ForCurrentUser()->Unprotect(text); }};
}

inline std::shared_ptr<data::CoreDataService> NewDataStore() {
    return std::make_shared<data::CoreDataService>(UserDataProtector());
}

}  // namespace rz::test
