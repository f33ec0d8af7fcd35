// GUID texts of the catalogue rows that the effect classes tell apart.
#pragma once

namespace AE_TL {

// Each constant is a plain pointer, so == between two of them compares addresses and not text. One
// side must be a std::string, as effectId is in AeEdgeEffect; then the whole text is compared,
// case included.
constexpr const char *kGuidBase = "3980BC84-8826-47FD-8D8C-2A3BAD7A8807";
constexpr const char *kGuidTransform = "125459F4-CC21-428E-80A3-6D8193F2408D";
constexpr const char *kGuidTransform3D = "855F0C61-974F-45C4-BE82-6AAC01387CD6";
constexpr const char *kGuidTransformSticker = "0C8B7E3E-E204-4927-88C3-44062796C074";
constexpr const char *kGuidTransformYuv = "E9008060-B5FE-4218-8941-BE0C0BF5621C";
constexpr const char *kGuidTransformYuvEx = "DC896F70-19EA-4B90-A453-3A605131C097";
// AeEffectChain decides which steps fold by the class of the effect and its crop window, not by
// these texts. Giving a row another class can therefore change how it is drawn in a chain even
// though its id stays the same.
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
// Compare whole ids, not their beginnings: this one and kGuidCorner both start with ECC and differ
// only from the fourth character, 9 here and 8 there.
constexpr const char *kGuidDistort = "ECC996FC-EFA0-4AEE-9AA2-7335B2EB4483";
// Beauty smoothing, teeth and edge.
constexpr const char *kGuidBeautyClean = "69761BBD-6099-441B-84FE-D951A203CF3C";
constexpr const char *kGuidBeautyHeavy = "C6BE43A2-F770-45E2-92FC-8467E3AA601E";
constexpr const char *kGuidBeautyTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";
constexpr const char *kGuidBeautyEdge = "459203F7-565E-45EF-A2FD-A402E5DCF709";
constexpr const char *kGuidBeautyEdgeSecond = "5094B91C-DF6B-4601-B281-1B80BC82DE1C";
// The names of this group share a prefix but the texts do not: this one starts with DDD8894B and
// kGuidBeautyClean with 69761BBD. Code that serves several rows of a group has to test each id by
// itself.
constexpr const char *kGuidBeauty = "DDD8894B-3C51-4DBA-BF75-CEF416A7A6AC";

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
// Stickers.
constexpr const char *kGuidDynamicSticker = "700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35";

// Being constexpr, the constants are ready before any dynamic initialisation runs, so a static
// table in another source file can use them without depending on the order in which files are
// initialised.
constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

// Blend and mix filters.
constexpr const char *kGuidBlend = "7D985872-4581-4642-A391-ABFA362D25BF";
// A constexpr pointer at namespace scope has internal linkage: every source file that includes the
// header gets its own copy and the linker sees no duplicates. The address of a constant is thus no
// key to share between source files.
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
// Makeup, face masks and the face cut-out.
constexpr const char *kGuidMakeup = "62830694-DE1B-4F3D-86A9-41E6EF12C4C6";

// Colour, multi-pass and self-adjusting filters
constexpr const char *kGuidGray = "98F0FBA7-789F-4709-B999-FC0E173CD87E";
// The chain treats AeBGRAEffect as a one-pass effect that covers its whole target, but leaves it
// out of drawsAlikeFlippedAndSwapped, which is kept for effects that treat red, green and blue
// alike.
constexpr const char *kGuidBgra = "81DC2E79-59CB-44E5-9F0F-D4C283F10976";
constexpr const char *kGuidColor = "32CD744B-A2B7-4FA0-8099-403AD3283883";
constexpr const char *kGuidContrast = "079129A2-AC44-40D1-BA5C-5E2C655CC99F";
constexpr const char *kGuidColorAdjust = "67EF3E55-5950-4558-A6C0-CA061BFA9E22";
constexpr const char *kGuidColorBalance = "509C67F5-B6D8-4D51-BF46-D6827A7392D5";
constexpr const char *kGuidHsl = "04516844-A7CD-4F58-99EE-07AEDF50A7DE";
// The form is 36 characters: groups of 8, 4, 4, 4 and 12 upper-case hex digits with hyphens and no
// braces. The same id in lower case or in braces would not compare equal.
constexpr const char *kGuidHslEx = "71089D0C-8858-47C3-A1F3-970BB0DA80BC";
constexpr const char *kGuidHslColor = "8859BCDC-5611-4824-8281-627CDF52A01A";
constexpr const char *kGuidThreshold = "BE402E34-BBC8-43F7-9220-D561889810DE";
constexpr const char *kGuidThresholdRgb = "18004A16-41A8-4EBC-B6A6-DAA20277E299";
constexpr const char *kGuidTritone = "CAC930E0-E6E6-4E42-B1DE-233550848132";
constexpr const char *kGuidYuv = "C48AB4DB-76E4-4C19-9CF4-3E254BA7EB01";
constexpr const char *kGuidYuvp = "9D822081-68F3-4437-8D0E-B0B643F50595";
constexpr const char *kGuidGhostShadow = "1C44E215-EDCA-438E-8257-D2243B7689D3";
constexpr const char *kGuidMovingTail = "3C6FC61B-6562-478C-B66A-ABF23D8EF20E";
constexpr const char *kGuidWhiteBalance = "AC6F6465-3714-4CFE-B1D6-7358214C27C2";
constexpr const char *kGuidExposure = "A60DB01D-9BD1-4A1F-B23B-8DE0000CED2A";
constexpr const char *kGuidTile = "8B279164-EA2C-4E4A-83E6-5EF501146D10";
constexpr const char *kGuidFitScreen = "15B127EC-01CF-41C8-ACE7-8986ABFD14A4";
// Stylise and animated filters, and the custom shader effect.
constexpr const char *kGuidHalftone = "E8B5081D-A5A8-4E80-901C-9EBD199FC31F";
// AeEdgeEffect does not test for this id: any id other than kGuidEdgeGrow gives the detector, so
// the detector is also what a mistyped glow id ends up as.
constexpr const char *kGuidEdge = "DA9E87E8-C762-4A9A-8630-B53676E008AF";
// The one text that AeEdgeEffect compares with. A match selects the glow shader and offers only
// the time as a property, while the detector offers bright edges, mix and step instead.
constexpr const char *kGuidEdgeGrow = "016F6AF0-D4B0-4E49-9CEF-5CFE885F1094";
constexpr const char *kGuidCartoon = "276E238F-7593-4DE9-B37F-F704CBA2E5C1";
constexpr const char *kGuidFxaa = "B5CBB955-098A-4FFA-868F-787DFD8AB23F";
constexpr const char *kGuidShapen = "6C23A803-923A-4166-9C83-443C71FB1B50";
constexpr const char *kGuid3DGlass = "DE4AC76F-8810-4C3C-B8E6-1FF592BB728E";
constexpr const char *kGuidMosaic = "773CB810-DD7C-4431-B131-753B88CD166E";
constexpr const char *kGuidFovy = "D77D5BB0-B908-4756-B3AB-660166BA0830";
constexpr const char *kGuidCorner = "ECC8CF2A-6EEC-49EE-80EF-DC43CAFC8568";
constexpr const char *kGuidNoise = "9E711A4E-D51E-4450-B8D2-DEF8A27DAA5C";
constexpr const char *kGuidGlitch = "905414D1-0C53-4BAA-B939-5FCC353D9957";
// A variant needs a text of its own. Two constants with the same text would still compile, but a
// comparison could no longer tell their rows apart.
constexpr const char *kGuidGlitch2 = "A4FF3F63-DD4E-4892-978A-92778ED8D378";
constexpr const char *kGuidRaindrop = "54CF6F8F-C470-4482-9785-64C01FA2086B";
constexpr const char *kGuidDeadlytone = "30D4B5D5-F95C-409B-A08E-DF148ECB8864";
constexpr const char *kGuidWaterWarping = "B54A91A4-9438-493B-ACD7-268F5DEE144D";
constexpr const char *kGuidPencil = "70306413-C122-4468-95C4-14BFBBFBC0EC";
constexpr const char *kGuidPencilEx = "0F3D5B74-593D-41FC-896F-A4A07965CF3F";
// AeDytextureEffect only hands its id on to the base class and does not compare it, so its shader
// and properties are the same whatever id it is built with.
constexpr const char *kGuidDytexture = "D0AA85E0-2EB1-4B49-A714-19FF4D6E4752";
constexpr const char *kGuidCustomer = "6F0DB9C5-D62B-4B43-B031-0046E481DD06";

// The 3D model effect.
constexpr const char *kGuidModel = "402619DB-475C-464C-B14B-329FCA45A9A3";

} // namespace AE_TL
