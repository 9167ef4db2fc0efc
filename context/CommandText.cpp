#include "CommandText.h"

#include "MelText.h"

namespace HaloDeckText {

void CommandText::add(const MelLiteral& piece) { appendMelStringLiteral(text_, piece.text); }

}  // namespace HaloDeckText
