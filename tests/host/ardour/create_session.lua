-- Creates a 48 kHz session with one MIDI track playing QUORIN Vantrel, sets two of its parameters
-- by name (MasterDetune to its top, UnisonVoiceCount to its bottom) and saves the session.
-- Paths come from VANTREL_SESSION_DIR and VANTREL_SESSION_NAME.

local folder = assert (os.getenv ("VANTREL_SESSION_DIR"))
local name = assert (os.getenv ("VANTREL_SESSION_NAME"))
assert (create_session (folder, name, 48000), "cannot create the session")

local info = nil
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.type == ARDOUR.PluginType.VST3 and p.name == "QUORIN Vantrel" then info = p end
end
assert (info, "the VST3 scan cache does not list QUORIN Vantrel")

local tracks = Session:new_midi_track (
	ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
	true, info, nil, nil, 1, "Vantrel", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert (tracks:size () == 1, "no MIDI track")

-- Ardour connects a new track's outputs to the master bus on a thread of its own; a session saved
-- before that thread has run keeps an unconnected track and renders silence.
local function wait_for_master_connection (track)
	local output, master = track:output (), Session:master_out ():input ()
	local function connected ()
		for i = 0, 1 do
			if not output:audio (i):connected_to (master:audio (i):name ()) then return false end
		end
		return true
	end
	for _ = 1, 3000 do
		if connected () then return end
		ARDOUR.LuaAPI.usleep (10000)
	end
	error ("Ardour never connected the track to the master bus")
end
wait_for_master_connection (tracks:front ())

local processor = tracks:front ():nth_plugin (0)
assert (not processor:isnil (), "the track has no instrument")
local plugin = processor:to_insert ():plugin (0)

local function set_by_name (label, to_top)
	for j = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (j) == label then
			local _, descriptor = plugin:get_parameter_descriptor (j, ARDOUR.ParameterDescriptor ())
			local value = to_top and descriptor[2].upper or descriptor[2].lower
			assert (ARDOUR.LuaAPI.set_processor_param (processor, j, value), "cannot set " .. label)
			print ("set", label, value)
			return
		end
	end
	error ("no parameter named " .. label)
end

set_by_name ("MasterDetune", true)
set_by_name ("UnisonVoiceCount", false)

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("SESSION CREATED")
