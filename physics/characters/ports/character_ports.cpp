/*
 * Keeps the single table of character callbacks, which holds the do-nothing fallbacks until
 * SetCharacterPorts replaces it whole.
 */
#include "physics/characters/ports/character_ports.h"

namespace orv::physics {
namespace {

CharacterPorts g_ports;

}  // namespace

const CharacterPorts& GetCharacterPorts() { return g_ports; }
void SetCharacterPorts(const CharacterPorts& ports) { g_ports = ports; }

}  // namespace orv::physics
