// Writes the character fuzz targets' generated seeds into the folder given: the test fixture with every
// kind of field in both forms, and the one-skin character file the skin saves write.
#include <fstream>
#include <string>

#include "../character/CharacterFixtures.h"
#include "character/CharacterIo.h"
#include "skin/CmxWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = std::string(argv[1]) + "/";
    const character::CharacterFile full = character::test::FullCharacter();
    std::ofstream(folder + "full.cmx", std::ios::binary) << character::CharacterText(full);
    std::ofstream(folder + "full.cmx.bcf", std::ios::binary) << character::CharacterBinary(full);
    std::ofstream(folder + "one-skin.cmx", std::ios::binary) << skin::CmxText("xskin-a-PELVIS-BODY.skn", "PELVIS");
    return 0;
}
