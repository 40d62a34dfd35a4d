/*
 * Gives the begin, end and text-changed notifications empty bodies, so a delegate overrides only
 * those it needs.
 */
#include "engine/EditBoxDelegate.h"

namespace rv {

EditBoxDelegate::~EditBoxDelegate() = default;
void EditBoxDelegate::editBoxEditingDidBegin(EditBox* /*editBox*/) {}
void EditBoxDelegate::editBoxEditingDidEnd(EditBox* /*editBox*/) {}
void EditBoxDelegate::editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}

}  // namespace rv
