/*
 * Counts and compares pixels of read-back pictures over a rectangle, row by row, through at, so
 * alpha never matters.
 */
#include "support/offscreen-frame.hpp"

namespace zvz::test {

int Picture::countLit(int x, int y, int width, int height) const {
    int lit = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Color pixel = at(column, row);
            // A pixel counts as lit when any colour channel is non-zero.
            lit += (pixel.r | pixel.g | pixel.b) != 0 ? 1 : 0;
        }
    }
    return lit;
}

bool Picture::sameIn(const Picture& other, int x, int y, int width, int height) const {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            if (!(at(column, row) == other.at(column, row))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace zvz::test
