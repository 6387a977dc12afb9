// Public headers of the threads subsystem.
#pragma once
#include "foundation/api.h"
#include "threads/messages.h"
#include "threads/critsec.h"
#include "threads/thread.h"
#include "threads/threadex.h"
#include "threads/synch.h"
#include "threads/event.h"
#include "threads/eventsimple.h"
#include "threads/mutex.h"
#include "threads/singleinstance.h"
#include "threads/progressex.h"
#include "threads/progressfileop.h"
