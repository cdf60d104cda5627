// SPDX-License-Identifier: MIT
// An icon on Win32: the icon resource loaded at the system's icon size, shared with the system
// (LR_SHARED), which keeps it until the program ends.
#include "platform/ui/Icon.h"

#include "platform/ui/win32/WindowAccess.h"

namespace platform {

struct Icon::Native {
    HICON handle;
};

Icon::Icon() = default;
Icon::~Icon() = default;
Icon::Icon(const Icon&) = default;
Icon& Icon::operator=(const Icon&) = default;

Icon Icon::FromResource(int resourceId) {
    const auto handle = static_cast<HICON>(LoadImageA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId), IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
    Icon icon;
    if (handle != nullptr) {
        icon.m_native = std::make_shared<const Native>(Native{handle});
    }
    return icon;
}

bool Icon::IsNull() const {
    return m_native == nullptr;
}

HICON win32::HiconOf(const Icon& icon) {
    return icon.Get() != nullptr ? icon.Get()->handle : nullptr;
}

}  // namespace platform
