#pragma once
// Commands whose work the program does not do yet (screenshots and the UV map): their
// menu items and toolbar buttons start disabled, until the shell enables them.
#include <algorithm>
#include <array>

#include "ui/CommandIds.h"

namespace app {

inline constexpr std::array kPendingCommands{
    ui::kCmdSaveScreenshot, ui::kCmdSaveUvMapTemplate, ui::kCmdCopyScreenshot, ui::kCmdCopyUvMap,
};

constexpr bool IsPendingCommand(int command) {
    return std::find(kPendingCommands.begin(), kPendingCommands.end(), command) != kPendingCommands.end();
}

}  // namespace app
