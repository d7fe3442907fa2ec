// The names the format tests use: the document types and the fixture
// builder's byte stream, records and attributes.
#pragma once

#include <filesystem>

#include "jww/document.h"
#include "jww_builder.h"

using namespace jww;
using fixture::Attr;
using fixture::Bytes;
using fixture::Stream;
namespace fs = std::filesystem;
