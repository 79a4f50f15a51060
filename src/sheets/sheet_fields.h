#pragma once

// The title-block fields of a sheet and the placeholders of sheet templates.
// A template text such as "Escala {ESCALA}" is shown on every sheet with
// that sheet's values: the field the user set, or for a few keys a value
// the program makes (scale, sheet number, format, file name, date).
//
// Field values live in PageInfo::fields as ordered (key, value) pairs; keys
// are compared byte for byte and the first pair with a key wins. Keys other
// than the six of the table may appear (a template may use any key).

#include <string>
#include <utility>
#include <vector>

#include "model/sheet_records.h"

using SheetFields = std::vector<std::pair<std::string, std::string>>;

// The six (key, label) pairs in the order the properties panel lists them:
// TITULO, PROYECTO, AUTOR, CENTRO, LAMINA, FECHA. Built once.
const std::vector<std::pair<std::string, std::string>>& sheetFieldTable();

// The value of the first pair with that key; empty when there is none.
std::string sheetFieldValue(const SheetFields& fields, const std::string& key);

// Replaces the value of the first pair with that key, keeping its place;
// appends the pair when there is none.
void setSheetField(SheetFields& fields, const std::string& key, const std::string& value);

// Today's local date, "DD/MM/YYYY".
std::string todayText();

// The text with every placeholder "{KEY}" (the closing brace less than 24
// bytes after the opening one) replaced: by the field's value when it is not
// empty, else by the generated value of ESCALA, LAMINA, FORMATO, ARCHIVO or
// FECHA, else by nothing. Braces that open no placeholder are kept.
std::string expandSheetFields(const PageInfo& page, const std::string& text);

// Whether a key may name a field in a file: one or more of A–Z, 0–9 and "_".
// Keys become part of attribute names ("data-campo-" + key), so the writers
// leave out, and the readers ignore, every other key.
bool isSheetFieldKey(const std::string& key);
