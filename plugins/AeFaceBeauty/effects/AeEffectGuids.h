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
// Face warps.
constexpr const char *kGuidFaceDistort = "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79";
constexpr const char *kGuidFaceDistortMul = "5B508BBA-F814-45EC-BD65-2BB88074068C";
constexpr const char *kGuidDistortVertex = "FFCB80CC-F553-475B-B38A-2CF88CCAA40C";
constexpr const char *kGuidDistort = "ECC996FC-EFA0-4AEE-9AA2-7335B2EB4483";
// Beauty smoothing, teeth and edge.
constexpr const char *kGuidBeautyClean = "69761BBD-6099-441B-84FE-D951A203CF3C";
constexpr const char *kGuidBeautyHeavy = "C6BE43A2-F770-45E2-92FC-8467E3AA601E";
constexpr const char *kGuidBeautyTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";
constexpr const char *kGuidBeautyEdge = "459203F7-565E-45EF-A2FD-A402E5DCF709";
constexpr const char *kGuidBeautyEdgeSecond = "5094B91C-DF6B-4601-B281-1B80BC82DE1C";
constexpr const char *kGuidBeauty = "DDD8894B-3C51-4DBA-BF75-CEF416A7A6AC";

// Stickers.
constexpr const char *kGuidDynamicSticker = "700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35";

constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

// Blend and mix filters.
constexpr const char *kGuidBlend = "7D985872-4581-4642-A391-ABFA362D25BF";
constexpr const char *kGuidSoftLightBlend = "8417B570-CB2C-4E75-A2EB-81D9063BC961";
constexpr const char *kGuidMultiplyBlend = "3B1F6DAC-FC30-4D50-A890-9899C7EE28E4";
constexpr const char *kGuidScreenBlend = "BF3C3747-8B03-4FE2-AB3D-A646A57268C5";
constexpr const char *kGuidOverlayBlend = "84ABBF1C-4EB4-47FA-B27B-65F7B6BE6BED";
constexpr const char *kGuidDarkenBlend = "EF22B610-E05D-4269-838E-30DBF61BCC72";
constexpr const char *kGuidLightenBlend = "6C7D04B7-B7A5-4DC0-833E-1E8E580C12E8";
constexpr const char *kGuidColorDodgeBlend = "1425749B-2E53-4EC5-B8EA-BB8EA2AC3DF4";
constexpr const char *kGuidColorBurnBlend = "002B81C2-73F1-4033-BF7D-C660D2E97166";
constexpr const char *kGuidHardLightBlend = "750D3898-1AD0-46B0-A53F-DCD096F50DBA";
constexpr const char *kGuidDifferenceBlend = "A9207681-3800-4802-86F3-CE20D526BBF3";
constexpr const char *kGuidExclusionBlend = "1653F561-FCAD-4989-803F-6E201BCE1E35";
constexpr const char *kGuidHueBlend = "A42E3D10-9894-4A30-91D8-0A4EDDEA3E8F";
constexpr const char *kGuidSaturationBlend = "3E845C05-7D83-4D75-B023-74E65A677758";
constexpr const char *kGuidColorBlend = "C9B3CB9B-2A62-4F4B-8B5C-B36574958FDF";
constexpr const char *kGuidLuminosityBlend = "4F69A583-7557-4459-8AC4-27B0CE23616E";
constexpr const char *kGuidExtraBlend = "B6D536D3-AF29-4406-AE3F-4F7A87646656";
constexpr const char *kGuidTranslation = "B99F5ED7-7451-423A-ADB1-4CDC2387C674";
constexpr const char *kGuid3Color = "DE4D35CF-E8D9-4EEB-AA07-B846FCD70B16";
constexpr const char *kGuidDisplacement = "5DBE9941-2F4F-4A75-BE02-CE78E575C970";

} // namespace AE_TL
