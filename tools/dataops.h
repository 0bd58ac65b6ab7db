// The data tool's operations, callable in-process (the braxdata command is a
// thin main over them): CSV import and export, key checks and rebuilds,
// file information and the demo shop.
//
// Each returns the command's exit status: 0 done, 1 the data was refused or
// is damaged, 2 wrong usage. Messages for the user are appended to `msg`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "record/engine.h"
#include "tools/csv.h"

namespace brax {

// Adds the CSV's rows to `def`'s file in `store`'s directory, creating the
// file when it is missing; all or nothing: a refused or failed import (and
// one killed before it reported success) leaves the file exactly as it
// was, to its size. `replace` empties it first. Memory stays flat in the
// number of rows (the reader streams, key sorts spill to disk).
int import_csv(Store& store, const FileDef& def, csv::Reader& csv, bool replace, std::string& msg);
int import_csv(Store& store, const FileDef& def, std::string_view csv, bool replace, std::string& msg);

// Every record as CSV, in record-position order (key_name empty) or in the
// order of the named key ("BY_DATE" or "PAY:BY_DATE"). The PELVORAN password
// (SET:STRING) is left out unless `with_password`. A record that cannot be
// read, or holds a field that is no value of its type, refuses the export
// naming its position (nothing is written to `out`).
// `columns` names the fields to write, comma separated, in that order
// (empty: all, in record order).
// The CSV goes to `sink` a piece at a time, in order, while the file is
// read under one lock (so a sink that may wait long, a pipe, should hold
// the text elsewhere first); memory does not grow with the file. A sink
// returns false when it cannot write, and says why itself: the export then
// stops and returns 1. Nothing reaches the sink before every record has
// been found sound.
using CsvSink = std::function<bool(std::string_view)>;
int export_csv(Store& store, const FileDef& def, std::string_view key_name, const CsvSink& sink, std::string& msg,
               bool with_password = false, std::string_view columns = {});
// The same into `out` (appended to only when the export succeeds).
int export_csv(Store& store, const FileDef& def, std::string_view key_name, std::string& out, std::string& msg,
               bool with_password = false, std::string_view columns = {});

// Verifies keys and structure; lists what is wrong in `msg`.
int check_file(Store& store, const FileDef& def, std::string& msg);

// Rebuilds all keys of the file.
int rebuild_file(Store& store, const FileDef& def, std::string& msg);

// Copies every data file of the directory (data, keys, memo) into `dest`
// while stations go on working: all files held at once with a reader's
// lock, so the copy is one consistent state; the copy is checked before it
// replaces what `dest` held.
int backup_dir(Store& store, const std::string& dest, std::string& msg);

// Puts the backup in `src` back: refused while any station has one of its
// files open, and when the backup does not pass its check.
int restore_dir(Store& store, const std::string& src, std::string& msg);

// Record count, record length, keys and their components.
int file_info(Store& store, const FileDef& def, std::string& out, std::string& msg);

// A complete demo shop in `dir` (created when missing; refused when it
// already holds data files).
int make_demo_shop(const std::string& dir, const std::string& help_file, std::string& msg);

}  // namespace brax
