// The assets module: the project file and its asset index, streaming JSON
// reading with located error reports, and the typed property records of
// scene entities. It may use the platform and entity-world modules.
#pragma once

#include "assets/asset-path.hpp"
#include "assets/json-error-report.hpp"
#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/json-reader.hpp"
#include "assets/json-values.hpp"
#include "assets/project.hpp"
#include "assets/property-record.hpp"
