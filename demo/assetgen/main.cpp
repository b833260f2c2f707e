// assetgen --output <dir> --font <file.ttf> --scenes <dir>
#include "assetgen/assetgen.hpp"

#include <cstdio>
#include <raylib.h>
#include <string_view>

using namespace zvz::demo;

int main(int argc, char** argv) {
    GeneratorOptions options;
    // Arguments are read as flag and value pairs. The bound i + 1 < argc drops a last word with no
    // value, so a flag given without its value stays empty and fails the check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--output") {
            options.output = argv[i + 1];
        } else if (option == "--font") {
            options.font = argv[i + 1];
        } else if (option == "--scenes") {
            options.scenes = argv[i + 1];
        } else {
            fail("unknown option {}", option);
        }
    }
    if (options.output.empty() || options.font.empty() || options.scenes.empty()) {
        fail("usage: assetgen --output <dir> --font <file.ttf> --scenes <dir>");
    }
    // Limits raylib's trace output to warnings and errors while the assets are generated.
    SetTraceLogLevel(LOG_WARNING);
    generateDemoProject(options);
    return 0;
}
