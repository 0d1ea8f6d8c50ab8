// A program that builds an XML document with an attribute, a comment and a child element, saves it
// under a bare name, loads it again and shows what it reads, closes the document it built and then
// passes an element handle of that closed document to GetElementValueXML, whose strict check ends
// the program with the loaded document still open; the notice after it must never show.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("xml.tsl", 1);
    std::uintptr_t built = cmd.MakeFileXML();
    std::uintptr_t root = cmd.AddElementXML(built, "save", "", 0);
    cmd.AddAttributeXML(built, "slot", "3", root);
    cmd.AddCommentXML(built, "player", root);
    cmd.AddElementXML(built, "name", "Ada", root);
    orv::program::At("xml.tsl", 2);
    cmd.SaveFileXML(built, "save.xml");

    orv::program::At("xml.tsl", 3);
    std::uintptr_t loaded = cmd.OpenFileXML("save.xml");
    char* name = nullptr;
    cmd.GetElementValueXML(&name, loaded, cmd.GetElementXML(loaded, "name", 0));
    char* slot = nullptr;
    cmd.GetAttributeXML(&slot, loaded, "slot", 0);
    std::string shown = std::string(name ? name : "<none>") + " in slot " + (slot ? slot : "<none>") + " of " +
                        std::to_string(cmd.GetElementCountXML(loaded, 0)) + " nodes";
    cmd.Free(name);
    cmd.Free(slot);
    cmd.Notice(shown.c_str(), 1, 0, 0, "XML");

    orv::program::At("xml.tsl", 4);
    cmd.CloseFileXML(built);
    orv::program::At("xml.tsl", 5);
    char* value = nullptr;
    cmd.GetElementValueXML(&value, loaded, root);
    orv::program::At("xml.tsl", 6);
    cmd.Notice("after the report", 1, 0, 0, "XML");
}
