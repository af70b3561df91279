/*
 * Registers the component under its name; it binds no fields.
 */
#include "game/ads/IronsourceController.h"

void IronsourceController::Bind(engine::ClassBuilder<IronsourceController>&) {}

ENGINE_REGISTER(IronsourceController)
