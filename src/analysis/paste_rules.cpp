/*
 * Turns pasted text into the cell texts it would set, or into a refusal, without touching the
 * worksheet itself. JudgePaste splits the text into rows and cells: a single cell goes to
 * PasteValue, which splices it into the present text at the selection, and anything larger to
 * PasteBlock, which replaces whole grid cells. Both put numbers through PastedNumberText, which
 * starts from TrimmedWithMinus; names skip that step, and matrix cells get only the trimming. A
 * refusal comes back with no cells, so there is nothing half done to undo.
 */
#include "analysis/paste_rules.hpp"

#include "analysis/grid_cell_names.hpp"
#include "analysis/settings.hpp"
#include "analysis/typing_rules.hpp"

#include <algorithm>
#include <string_view>

namespace tarnwick {

namespace {

constexpr const char* kNothingPasted = "Nothing was pasted.";
constexpr std::size_t kQuotedLength = 24;

using Block = std::vector<std::vector<std::string>>;

// Rows at line ends, cells at tabs; the line end that ends a copied row or
// cell is no row of its own.
Block SplitBlock(std::string text)
{
    // Only one line end goes, so "12\r\n" is the single value "12", while "12\n\n" stays two rows,
    // the second with one empty cell.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A row always has at least one cell and the block at least one row, so back() below is valid
    // even for an empty paste.
    Block block(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Takes "\r\n" as one line end; otherwise it would put an empty row between two rows.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            block.emplace_back(1);
        } else if (c == '\t') {
            block.back().emplace_back();
        } else {
            block.back().back() += c;
        }
    }
    return block;
}

std::size_t CodePoints(const std::string& utf8)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such
    // as U+00E9 counts once.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The pasted text as the message quotes it, cut short when long.
std::string Quoted(const std::string& text)
{
    std::string shown;
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Tested only where a character starts, so the cut never splits one: 24 characters are
        // quoted whole, and the 25th brings the dots.
        if (starts && points++ == kQuotedLength) return "\"" + shown + "...\"";
        const char c = text[i];
        shown += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return "\"" + shown + "\"";
}

std::string CellPlace(const PastePlace& place, int row, int column)
{
    // A row without an entry in the names gets an empty one; the row number is shown counting from
    // 1.
    const std::string name = row < static_cast<int>(place.names.size()) ? place.names[row] : std::string();
    return "the " + GridCellName(row, column, name) + " (row " + std::to_string(row + 1) + ")";
}

Message NotANumber(const std::string& detail)
{
    Message m = RefusedKeyMessage();
    m.text += "\r\r" + detail + " " + kNothingPasted;
    return m;
}

Message TooLong(const std::string& detail)
{
    Message m = OverLongEntryMessage();
    m.text += "\r\r" + detail + " " + kNothingPasted;
    return m;
}

std::optional<Message> NameLengthWarning(const std::string& name)
{
    // At the limit, not just past it, a name draws the warning, but it is still pasted; a number
    // of exactly that length is accepted without one.
    if (CodePoints(name) >= static_cast<std::size_t>(kMaxEntryLength)) return OverLongEntryMessage();
    return std::nullopt;
}

PasteOutcome PasteValue(const std::string& value, const PastePlace& place)
{
    PasteOutcome outcome;
    const std::size_t from = std::min(place.selectionFrom, place.text.size());
    // Needs `from` already capped at the text's length, as clamp's lower bound must not exceed its
    // upper one. A selection end before its start collapses to a plain insertion at `from`.
    const std::size_t to = std::clamp(place.selectionTo, from, place.text.size());
    const bool name = place.inGrid && place.column == 1;
    std::string inserted = value;
    if (place.inMatrix) {
        // Letters are let through here, as a matrix cell is judged only when the matrix is
        // accepted; length is the one ground for refusal.
        inserted = TrimmedWithMinus(value);
        const std::string text = place.text.substr(0, from) + inserted + place.text.substr(to);
        if (CodePoints(text) > static_cast<std::size_t>(kMaxEntryLength)) {
            outcome.refusal = TooLong("With the pasted text " + Quoted(value) + " the entry would be " +
                                      std::to_string(CodePoints(text)) + " characters long.");
            return outcome;
        }
        outcome.cells.push_back({place.row, place.column, text});
        outcome.caret = from + CodePoints(inserted);
        return outcome;
    }
    if (!name) {
        // An empty value is not refused: it gives an empty number, so the paste just deletes the
        // selection.
        const auto number = PastedNumberText(value);
        if (!number) {
            outcome.refusal = NotANumber("The pasted text " + Quoted(value) +
                                         " holds a character that is not a digit, a minus or a decimal point.");
            return outcome;
        }
        inserted = *number;
    }
    // The length that counts is that of the entry after the paste: "234" put over the "5" of "1.5"
    // gives "1.234", five characters.
    const std::string text = place.text.substr(0, from) + inserted + place.text.substr(to);
    if (!name && text.size() > static_cast<std::size_t>(kMaxEntryLength)) {
        outcome.refusal = TooLong("With the pasted text " + Quoted(value) + " the entry would be " +
                                  std::to_string(text.size()) + " characters long.");
        return outcome;
    }
    outcome.cells.push_back({place.row, place.column, text});
    // The caret counts UTF-16 units; a name's are its code points but for
    // those beyond the basic plane, which are rare enough in a name to round.
    outcome.caret = from + (name ? CodePoints(inserted) : inserted.size());
    if (name) outcome.warning = NameLengthWarning(text);
    return outcome;
}

PasteOutcome PasteBlock(const Block& block, const PastePlace& place)
{
    PasteOutcome outcome;
    std::size_t width = 0, values = 0;
    for (const auto& line : block) {
        // Rows may differ in length: the widest decides whether the block fits, and cells that a
        // shorter row lacks are left as they are.
        width = std::max(width, line.size());
        values += line.size();
    }
    if (!place.inGrid) {
        outcome.refusal =
            Message{MsgType::Warning, "The pasted text holds " + std::to_string(values) + " values; " +
                                          (place.inMatrix ? "a cell of the matrix takes one correlation. "
                                                          : "this field takes one number. ") +
                                          kNothingPasted};
        return outcome;
    }
    // Last row and column the block would reach, from 0: three rows pasted at row 2 end at row 4,
    // which a grid of four rows (0 to 3) refuses.
    const int lastRow = place.row + static_cast<int>(block.size()) - 1;
    const int lastColumn = place.column + static_cast<int>(width) - 1;
    if (lastRow >= place.gridRows || lastColumn >= GridColumnCount) {
        outcome.refusal = Message{
            MsgType::Warning,
            "The pasted block of " + std::to_string(block.size()) + (block.size() == 1 ? " row" : " rows") + " and " +
                std::to_string(width) + (width == 1 ? " column" : " columns") + " does not fit in the grid from " +
                CellPlace(place, place.row, place.column) + ": the grid has " + std::to_string(place.gridRows) +
                (place.gridRows == 1 ? " row" : " rows") + " and ends at the " +
                GridColumnCaption(GridColumnCount - 1) + " column. " + kNothingPasted};
        return outcome;
    }
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            const int row = place.row + static_cast<int>(r);
            const int column = place.column + static_cast<int>(c);
            const std::string& value = block[r][c];
            if (column == 1) {
                // The first long name sets the warning and later ones add nothing, since the
                // message does not name the cell.
                if (!outcome.warning) outcome.warning = NameLengthWarning(value);
                outcome.cells.push_back({row, column, value});
                continue;
            }
            const auto number = PastedNumberText(value);
            if (!number) {
                // Drops the cells gathered so far and any name warning, so one bad value refuses
                // the whole block.
                outcome = PasteOutcome{};
                outcome.refusal = NotANumber("The pasted value " + Quoted(value) + " for " +
                                             CellPlace(place, row, column) + " is not a number.");
                return outcome;
            }
            // The value replaces the cell's whole text, so its own length is what counts, not a
            // spliced entry's as in PasteValue.
            if (number->size() > static_cast<std::size_t>(kMaxEntryLength)) {
                outcome = PasteOutcome{};
                outcome.refusal = TooLong("The pasted value " + Quoted(value) + " for " +
                                          CellPlace(place, row, column) + " is longer.");
                return outcome;
            }
            outcome.cells.push_back({row, column, *number});
        }
    return outcome;
}

} // namespace

std::string TrimmedWithMinus(const std::string& pasted)
{
    static const std::string kMinusSign = "\xE2\x88\x92";    // U+2212
    static const std::string kNoBreakSpace = "\xC2\xA0"; // U+00A0
    std::string_view text = pasted;
    // Goes round until a pass removes nothing, since plain and no-break spaces may alternate at
    // either end. Blanks inside the text stay.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : {std::string_view(" "), std::string_view(kNoBreakSpace)}) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                trimmed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with(kMinusSign)) {
            result += '-';
            // Skips the sign's other two bytes; the loop's own step takes the first.
            i += kMinusSign.size() - 1;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::optional<std::string> PastedNumberText(const std::string& pasted)
{
    const std::string text = TrimmedWithMinus(pasted);
    std::string number;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A byte of 0x80 or more belongs to a character outside ASCII and counts as refused; the
        // typographic minus has become "-" by now.
        const char32_t kept = c < 0x80 ? NumericCharacterToInsert(c) : 0;
        // Control characters are refused even if the typing rule returns them. Each character is
        // judged by itself, so their order is not checked here.
        if (kept == 0 || kept < U' ') return std::nullopt;
        number += static_cast<char>(kept);
    }
    return number;
}

PasteOutcome JudgePaste(const std::string& pasted, const PastePlace& place)
{
    const Block block = SplitBlock(pasted);
    if (block.size() == 1 && block[0].size() == 1) return PasteValue(block[0][0], place);
    return PasteBlock(block, place);
}

} // namespace tarnwick
