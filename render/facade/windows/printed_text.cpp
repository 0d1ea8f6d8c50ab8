// The lines of text that Print writes into every DX window, shown by 2D text entities of the
// window's first viewport and started afresh every frame.
#include "gui/fonts/font_list.h"
#include "gui/fonts/text_measure.h"
#include "render/facade/device/facade_ports.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"

namespace orv::render::facade {

namespace {

// Sets both stamps together, so later prints under the same update stamp append instead of
// starting over. The stored lines stay: nextLine alone says how many belong to the page, and old
// slots are overwritten.
void StartPage(DXWindowRecord& record, std::uint32_t updateStamp) {
    record.frameStamp = Frame().frameCounter;
    record.printStamp = updateStamp;
    record.nextLine = 0;
    record.printedHeight = 0;
}

}  // namespace

void PrintToDXWindows(const char* text) {
    // std::string cannot be built from null; a null or empty text becomes one space and still
    // takes a line.
    const std::string line = text == nullptr || text[0] == '\0' ? std::string(" ") : std::string(text);
    const FacadePorts& ports = GetFacadePorts();
    for (DXWindowRecord* record : DxWindows()) {
        if (record->viewports.empty()) continue;
        const std::uint32_t stamp = ports.rendererUpdateStamp();
        if (record->printStamp != stamp) StartPage(*record, stamp);
        const std::int32_t height = gui::GetTextHeightInFont(line.c_str(), gui::GetCurrentFont());
        record->printedHeight += height;
        // printedHeight already includes the new line. With a viewport 100 high and four slots
        // holding lines of 20, the fifth print reaches 100, gives up the oldest line to return to
        // 80 and writes into slot 3. The nextLine test keeps a page's first line from scrolling,
        // however tall it is.
        if (record->printedHeight >= ports.viewportHeight(*record->viewports.front()) && record->nextLine != 0 &&
            !record->lines.empty()) {
            // The oldest line moves to the end and is the next to be reused.
            PrintedLine first = std::move(record->lines.front());
            record->lines.erase(record->lines.begin());
            record->printedHeight -= first.height;
            record->lines.push_back(std::move(first));
            record->nextLine = record->lines.size() - 1;
        }
        if (record->nextLine >= record->lines.size()) record->lines.emplace_back();
        record->lines[record->nextLine] = PrintedLine{line, height};
        ++record->nextLine;
    }
}

void UpdateAllDXWindows() {
    const FacadePorts& ports = GetFacadePorts();
    const std::uint32_t stamp = ports.rendererUpdateStamp();
    for (DXWindowRecord* record : DxWindows()) {
        if (record->viewports.empty()) continue;
        // No page was started in this frame, so the old text is hidden; the entities stay listed
        // for reuse.
        if (record->frameStamp != Frame().frameCounter) {
            StartPage(*record, stamp);
            for (TextEntityNode& node : record->textEntities) {
                ports.placeTextEntity(*node.entity, nullptr, 0, false);
                node.visible = false;
            }
            continue;
        }
        // The page belongs to another update stamp, so its entities are left as they are.
        if (record->printStamp != stamp) continue;
        scene::ViewportRecord& viewport = *record->viewports.front();
        const std::int32_t viewportHeight = ports.viewportHeight(viewport);
        std::int32_t y = 0;
        std::size_t i = 0;
        for (; i < record->nextLine && i < record->textEntities.size(); ++i) {
            const PrintedLine& line = record->lines[i];
            TextEntityNode& node = record->textEntities[i];
            // The last argument is true only while the line ends strictly above the viewport's
            // bottom: at height 100, a line of 20 passes at y 60 but not at y 80.
            ports.placeTextEntity(*node.entity, line.text.c_str(), y, y + line.height < viewportHeight);
            node.visible = true;
            y += line.height;
        }
        // Either this loop hides surplus entities or the next one creates those still needed; they
        // never both have work.
        for (std::size_t j = i; j < record->textEntities.size(); ++j) {
            ports.placeTextEntity(*record->textEntities[j].entity, nullptr, 0, false);
            record->textEntities[j].visible = false;
        }
        for (; i < record->nextLine; ++i) {
            const PrintedLine& line = record->lines[i];
            scene::EntityRecord* entity = ports.createTextEntity(viewport, line.text.c_str(), y);
            // Entity i shows line i, so a failure ends the loop rather than leaving a gap in the
            // pairing.
            if (entity == nullptr) break;
            record->textEntities.push_back(TextEntityNode{entity, true});
            y += line.height;
        }
    }
}

void ClearDXWindowTexts() {
    const FacadePorts& ports = GetFacadePorts();
    for (DXWindowRecord* record : DxWindows()) {
        // The nodes hold plain pointers, so each entity is deleted through the port before the
        // list drops it.
        for (TextEntityNode& node : record->textEntities) ports.deleteTextEntity(*node.entity);
        record->textEntities.clear();
        record->lines.clear();
        record->nextLine = 0;
        record->printStamp = 0;
        record->frameStamp = 0;
        record->printedHeight = 0;
    }
}

}  // namespace orv::render::facade
