// XML loading: a file of any bytes opened with OpenFileXML, which runs our pass over the text and
// then TinyXML's parser.
//
// Input: the file's bytes.
//
// Checks: a document that loads is walked element by element with the navigation and value
// commands; saved with SaveFileXML, the file loads again into the same tree (what a load keeps,
// a save writes so that it reads back), and saving that gives the same file.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/binding/live_records.h"
#include "services/xml/xml_document.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

// The most elements one walk visits.
constexpr int kMaxSteps = 300;

std::string Printed(std::uintptr_t document) {
    TiXmlPrinter printer;
    reinterpret_cast<XmlDocumentObject*>(document)->document.Accept(&printer);
    return printer.CStr();
}

// Visits the elements depth first from `element`'s first child, reading what the commands give.
void Walk(std::uintptr_t document, std::uintptr_t element, int& steps) {
    const client::CommandCells& cmd = Commands();
    for (std::uintptr_t child = cmd.GetFirstElementXML(document, element); child != 0 && steps < kMaxSteps;
         child = cmd.GetNextElementXML(document, child)) {
        ++steps;
        TextOf([&](char** out) { cmd.GetElementValueXML(out, document, child); });
        const std::string first = TextOf([&](char** out) { cmd.GetFirstAttributeXML(out, document, child); });
        TextOf([&](char** out) { cmd.GetLastAttributeXML(out, document, child); });
        TextOf([&](char** out) { cmd.GetAttributeXML(out, document, first.c_str(), child); });
        ORV_FUZZ_CHECK(cmd.GetElementIdXML(document, child) != 0, "an element has no identity");
        cmd.GetElementCountXML(document, child);
        cmd.GetLastElementXML(document, child);
        cmd.GetPreviousElementXML(document, child);
        Walk(document, child, steps);
    }
}

void Run(const std::string& bytes) {
    const client::CommandCells& cmd = Commands();
    const std::size_t records = LiveRecordCount();
    const std::string path = ScratchPath("fuzz.xml");
    const std::string saved = ScratchPath("saved.xml");
    WriteWholeFile(path, bytes);

    const std::uintptr_t document = cmd.OpenFileXML(path.c_str());
    if (document != 0) {
        int steps = 0;
        Walk(document, 0, steps);
        cmd.GetElementXML(document, "", 0);

        cmd.SaveFileXML(document, saved.c_str());
        const std::uintptr_t reloaded = cmd.OpenFileXML(saved.c_str());
        ORV_FUZZ_CHECK(reloaded != 0, "a saved document does not load again");
        ORV_FUZZ_CHECK(Printed(reloaded) == Printed(document), "a saved document loads as another tree");
        const std::string first = ReadWholeFile(saved);
        cmd.SaveFileXML(reloaded, saved.c_str());
        ORV_FUZZ_CHECK(ReadWholeFile(saved) == first, "saving a reloaded document gives another file");
        cmd.CloseFileXML(reloaded);
        cmd.CloseFileXML(document);
    }
    ORV_FUZZ_CHECK(XmlDocuments().first == nullptr, "a document outlived its close");
    ORV_FUZZ_CHECK(LiveRecordCount() == records, "a record outlived its document");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
