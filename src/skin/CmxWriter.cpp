#include "skin/CmxWriter.h"

#include "skin/FileNames.h"

namespace skin {

std::string CmxText(std::string_view skinName, std::string_view boneName) {
    std::string text;
    auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line(kCharacterFileComment);
    line("version 300");
    line("0");
    line("1");
    line(RootName(skinName));
    line("0");
    line("0");
    line("1");
    line(boneName);
    line(BaseName(skinName));
    line("0");
    line("0");
    line("0");
    return text;
}

std::string CmxPath(std::string_view directory, std::string_view skinName) {
    std::string path(directory);
    path.append(RootName(skinName)).append(".cmx");
    return path;
}

SaveOutcome WriteCmx(std::string_view directory, std::string_view skinName, std::string_view boneName) {
    return SaveFileAtomically(CmxPath(directory, skinName), CmxText(skinName, boneName));
}

}  // namespace skin
