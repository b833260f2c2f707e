/*
 * Tests resolveAssetPath with a single table. A relative path is joined to the base with a
 * backslash, unless the base already ends in a separator, and the backslashes of the relative path
 * become slashes. Drive paths with a separator, rooted, UNC and "\\\\?\\" paths are kept, with
 * slashes for backslashes. "C:thing.json" and a bare "C:" count as relative, and an empty path
 * returns the base.
 */
#include "assets/asset-path.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(AssetPath, RelativePathsJoinTheBaseAndOthersStayAsWritten) {
    const std::vector<std::tuple<std::string_view, std::string_view, std::string_view>> cases{
        // base, path as written, resolved
        {"D:\\game\\proj", "textures\\hero.texture.json", "D:\\game\\proj\\textures/hero.texture.json"},
        {"/games/demo", "textures/hero.texture.json", "/games/demo\\textures/hero.texture.json"},
        {"/games/demo/", "a.json", "/games/demo/a.json"},
        {"/games/demo", "C:thing.json", "/games/demo\\C:thing.json"},
        {"/games/demo", "C:", "/games/demo\\C:"},
        {"/games/demo", "D:/x/a.texture.json", "D:/x/a.texture.json"},
        {"/games/demo", "D:\\x\\a.texture.json", "D:/x/a.texture.json"},
        {"/games/demo", "/x/a.texture.json", "/x/a.texture.json"},
        {"/games/demo", "\\x\\a.texture.json", "/x/a.texture.json"},
        {"/games/demo", "//server/share/a.texture.json", "//server/share/a.texture.json"},
        {"/games/demo", "\\\\server\\share\\a.texture.json", "//server/share/a.texture.json"},
        {"/games/demo", "\\\\?\\C:\\a.json", "//?/C:/a.json"},
        {"/games/demo", "", "/games/demo"},
    };
    for (const auto& [base, path, resolved] : cases) {
        EXPECT_EQ(resolveAssetPath(base, path), resolved) << path;
    }
}

} // namespace
} // namespace zvz
