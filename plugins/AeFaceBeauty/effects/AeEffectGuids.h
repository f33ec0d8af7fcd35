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
// Blurs, the dual lookup and tone curves.
constexpr const char *kGuidGaussianBlur = "CCB7E9BF-E992-4621-A124-1534D1131B42";
constexpr const char *kGuidGaussianBlurFast = "3D29BB22-A277-45CC-A0DE-EFD7578AC9B2";
constexpr const char *kGuidGaussianAlpha = "A893EF33-D29C-4009-97F3-2269B5CF8F0F";
constexpr const char *kGuidMotionBlur = "DE982004-CBCF-4F96-A5E9-36A40C4B825A";
constexpr const char *kGuidRadiusBlur = "3BED73ED-F79F-4CA5-8813-FEFB4D21121E";
constexpr const char *kGuidRandBlur = "A71812E6-8BE5-4039-AD53-55CB0BCF9458";
constexpr const char *kGuidBackgroundBlur = "EC5AEC39-6C6D-4817-BCE1-D59996875BFF";
constexpr const char *kGuidLookupDual = "3730E6CD-60BD-4052-8C62-BD462C3BBC1E";
constexpr const char *kGuidAcv = "0FACC97A-304D-4BA5-B501-BB149B5D3DA6";
constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

} // namespace AE_TL
