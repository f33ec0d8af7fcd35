#include "Forms/Board/Module/Interactive/interactivemodule.h"

InteractiveModule::InteractiveModule(QWidget *parent)
    : QWidget(parent)
{ }

void InteractiveModule::restoreIndex(int index)
{
    m_index = index;
}
