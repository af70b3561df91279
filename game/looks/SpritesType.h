#pragma once

#include <optional>
#include <string_view>

#include "engine/assets/field_codec.h"

// The kinds of house part whose look the player can choose. The name of each value is part of
// the stored key (SAVED_SPRITES_<name>_<level>), so names keep their case and are never
// renamed.
enum class SpritesType {
    fountain = 0,
    lawnCar = 1,
    carPaintColor = 2,
    Fence = 3,
    Pathways = 4,
    Shrubs = 5,
    TableChair = 6,
    RoofTop = 7,
    OuterWall = 8,
    OuterWindow = 9,
    FrontDoor = 10,
    LawnFront = 11,
    HomeFront = 12,
    MegaRewardedHouse = 13,
    BathTub = 14,
    Commode = 15,
    Sink = 16,
    FirePlace = 17,
    SofaSet = 18,
    WallPaper = 19,
    Floor = 20,
    RugCarpet = 21,
};

ENGINE_ENUM_NAMES(SpritesType, {"fountain", SpritesType::fountain},
                  {"lawnCar", SpritesType::lawnCar}, {"carPaintColor", SpritesType::carPaintColor},
                  {"Fence", SpritesType::Fence}, {"Pathways", SpritesType::Pathways},
                  {"Shrubs", SpritesType::Shrubs}, {"TableChair", SpritesType::TableChair},
                  {"RoofTop", SpritesType::RoofTop}, {"OuterWall", SpritesType::OuterWall},
                  {"OuterWindow", SpritesType::OuterWindow}, {"FrontDoor", SpritesType::FrontDoor},
                  {"LawnFront", SpritesType::LawnFront}, {"HomeFront", SpritesType::HomeFront},
                  {"MegaRewardedHouse", SpritesType::MegaRewardedHouse},
                  {"BathTub", SpritesType::BathTub}, {"Commode", SpritesType::Commode},
                  {"Sink", SpritesType::Sink}, {"FirePlace", SpritesType::FirePlace},
                  {"SofaSet", SpritesType::SofaSet}, {"WallPaper", SpritesType::WallPaper},
                  {"Floor", SpritesType::Floor}, {"RugCarpet", SpritesType::RugCarpet})

// The value's name as declared ("FrontDoor", "carPaintColor").
std::string_view SpritesTypeName(SpritesType type);
