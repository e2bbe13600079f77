#pragma once
// A request as one line of output: a row of the table that fits 80 columns, a CSV record
// (RFC 4180, UTF-8, CR LF), or a JSON object on a line. CSV and JSON carry every field by
// its name: the file, its arrival, state and caller, and each answer by its label.

#include <string>
#include <string_view>

#include "inbox/stored_request.hpp"

namespace briq::inbox {

enum class ListFormat { table, csv, json };

// The line that comes before the requests: the table's headings or the CSV's header row;
// none for JSON.
std::string listHeader(ListFormat format);
void appendListLine(std::string& out, ListFormat format, const StoredRequest& request);

}  // namespace briq::inbox
