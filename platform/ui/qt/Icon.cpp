// SPDX-License-Identifier: MIT
// An icon on Qt: the QIcon with every image of the icon resource; Qt picks the size for each use.
#include "platform/ui/Icon.h"

#include "platform/ui/qt/ImageResources.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace platform {

struct Icon::Native {
    QIcon icon;
};

Icon::Icon() = default;
Icon::~Icon() = default;
Icon::Icon(const Icon&) = default;
Icon& Icon::operator=(const Icon&) = default;

Icon Icon::FromResource(int resourceId) {
    Icon icon;
    icon.m_native = std::make_shared<const Native>(Native{qt::LoadIconResource(resourceId)});
    return icon;
}

bool Icon::IsNull() const {
    return m_native == nullptr || m_native->icon.isNull();
}

const QIcon& qt::QIconOf(const Icon& icon) {
    static const QIcon none;
    return icon.Get() != nullptr ? icon.Get()->icon : none;
}

}  // namespace platform
