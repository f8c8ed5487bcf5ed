#pragma once

#include "Platform/Workspace/LinkOpener.h"

// The desktop's own handler for the address.
class DesktopLinkOpener final : public LinkOpener {
public:
    bool open(const QUrl &url) override;
};
