#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"

IpadAirplayModule::IpadAirplayModule(QWidget *parent)
    : QWidget(parent)
{ }
