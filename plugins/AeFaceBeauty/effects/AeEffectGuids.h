// GUID texts of the catalogue rows that the effect classes tell apart.
#pragma once

namespace AE_TL {

constexpr const char *kGuidBase = "3980BC84-8826-47FD-8D8C-2A3BAD7A8807";
constexpr const char *kGuidTransform = "125459F4-CC21-428E-80A3-6D8193F2408D";
constexpr const char *kGuidTransform3D = "855F0C61-974F-45C4-BE82-6AAC01387CD6";
constexpr const char *kGuidTransformSticker = "0C8B7E3E-E204-4927-88C3-44062796C074";
constexpr const char *kGuidTransformYuv = "E9008060-B5FE-4218-8941-BE0C0BF5621C";
constexpr const char *kGuidTransformYuvEx = "DC896F70-19EA-4B90-A453-3A605131C097";
constexpr const char *kGuidTransformCrop = "404B62F4-5D50-4F40-BB32-FB93A597BBB9";
constexpr const char *kGuidTransCrop = "892FF450-020A-47F7-9B59-A6DECAEED7B9";
constexpr const char *kGuidEmboss = "04281934-ECC6-4126-BA85-9561EEE46AB7";
constexpr const char *kGuidCrop = "7FB76DFA-468B-498E-8065-921B5959789A";
// Particles and liquify.
constexpr const char *kGuidParticle = "BA16B106-5090-4B7F-9744-0731B979B4BC";
constexpr const char *kGuidLiquify = "2C4E8AB7-1130-456D-BF0C-FB95202AE712";
constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

} // namespace AE_TL
