/*
 * Turns a game cursor name into a cursor handle: it looks the name up in a fixed table, tries that
 * entry's PNG, and falls back to the entry's system shape. A file that exists but does not load is
 * reported as damage.
 */
#include "src/Base/GameCursors.h"

#include "host/Cursors.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"

namespace {

using host::CursorShape;

struct NamedCursor {
    const char* name;
    int resource;  // 0: none, the system shape only
    CursorShape shape;
};

const NamedCursor kNamedCursors[] = {
    {"CursorActive", 0, CursorShape::Hand},
    {"CursorGlass", 107, CursorShape::Crosshair},
    {"CursorLeft", 104, CursorShape::SizeWE},
    {"CursorRight", 108, CursorShape::SizeWE},
    {"CursorUp", 111, CursorShape::SizeNS},
    {"CursorDown", 102, CursorShape::SizeNS},
    {"CursorRightUp", 110, CursorShape::SizeNESW},
    {"CursorLeftDown", 105, CursorShape::SizeNESW},
    {"CursorRightDown", 109, CursorShape::SizeNWSE},
    {"CursorLeftUp", 106, CursorShape::SizeNWSE},
};

}  // namespace

HCURSOR GameSystemCursor(const std::string& name)
{
    for (const NamedCursor& cursor : kNamedCursors) {
        if (name != cursor.name)
            continue;
        // A resource of 0, as for "CursorActive", skips the image and gives the Hand shape.
        if (cursor.resource != 0) {
            // For example, "CursorGlass" tries "data/Cursors/107.png".
            const std::string file = "data/Cursors/" + std::to_string(cursor.resource) + ".png";
            if (const HCURSOR image = host::ImageCursorHandle(file))
                return image;
            // No file is the game's choice; a file that does not read is damage.
            if (host::Exists(file))
                host::ReportDamage(file, "damaged cursor image: it does not read as an image; the system's "
                                         "cursor shape is shown instead");
        }
        return host::SystemCursorHandle(cursor.shape);
    }
    // A name not in the table gets the arrow, with no report.
    return PAL_CURSOR_ARROW;
}
