// Reading a JSON text in memory the way a file is read: the document through
// a typed reader, then nothing but white space.
#pragma once

#include "assets/json-reader.hpp"

#include <string_view>
#include <utility>

namespace zvz {

template <class ReadDocument> auto readJsonText(std::string_view text, ReadDocument&& readDocument) {
    JsonTextSource source(text);
    JsonReader reader(source);
    auto document = readDocument(reader);
    using Document = decltype(document);
    if (!document) {
        return document;
    }
    if (auto finished = reader.finish(); !finished) {
        return Document(std::unexpected(finished.error()));
    }
    return document;
}

} // namespace zvz
